// The sale's payment step with its dialogs, as the invoice window binds it, on both backends.
#include "PasoDePagoVenta.h"
#include "DialogoEnPrincipal.h"
#include "TfmDlgPagares.h"
#include "TfmDlgPagoDinamico.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Each test arms a handler first and then calls validarPagoDeVenta or generarPagares, because the
// handler drives the dialog while that call is still running. A handler casts the dialog to a
// reference, so a dialog of another class would throw std::bad_cast instead of being filled in by
// mistake.
class PagoDeVenta : public DialogoEnPrincipal {
protected:
    void SetUp() override {
        DialogoEnPrincipal::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before vm() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The cash method that the counter payment reports back as "FormaDePago=Efectivo".
        vm().ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden, FIdDocumento) "
                                     "VALUES ('Efectivo', :e, 1, 0)"),
                      {{"e", true}});
    }
    // The parse result is dereferenced unchecked, so t must be a readable amount.
    static Dinero d(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }
    // A term of 30 days.
    static SituacionDePago aCredito(int cuotas, const char *total) {
        SituacionDePago s;
        s.DiasVencimiento = 30;
        s.Cuotas = cuotas;
        s.TotalGeneral = d(total);
        return s;
    }
    // Flattens the changes to "field=value" in their own order, so comparisons check the order as
    // well as the contents. Money is written with two decimals: 1200 becomes "1200.00".
    static QStringList campos(const CambiosDePago &c) {
        QStringList r;
        for (const auto &[campo, valor] : c.campos)
            r << campo + u'=' +
                     (valor.userType() == qMetaTypeId<Dinero>() ? valor.value<Dinero>().aTexto(2) : valor.toString());
        return r;
    }
    // The amounts the counter-payment dialog opened with, or nothing when it did not open.
    QStringList montosDelDialogo;
    // Only arms the handler; nothing is recorded until a dialog opens. The texts are read before
    // typing, so they are the opening values, and they are appended, so a test that pays twice
    // clears the list in between.
    void alPagar(const char *recibido, bool aceptar) {
        alMostrar([this, recibido, aceptar](QDialog &dialogo) {
            auto &p = dynamic_cast<TfmDlgPagoDinamico &>(dialogo);
            montosDelDialogo << p.lblContacto->text() << p.txtMontoPendiente->text() << p.txtMontoAPagar->text();
            teclear(QString::fromLatin1(recibido));
            clic(aceptar ? p.bbOK : p.bbCancel);
        });
    }
};

} // namespace

TEST_P(PagoDeVenta, ContadoPideElTotalYDevuelveLosCambiosDeLaCabecera) {
    SituacionDePago s;
    // The half cent rounds up: 1180.455 is asked for, and returned, as 1180.46.
    s.TotalGeneral = d("1180.455");
    CambiosDePago cambios;
    alPagar("1200", true);
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, QStringLiteral("Ferretería Norte"), cambios),
              ResultadoDelPago::Seguir);
    EXPECT_EQ(montosDelDialogo, (QStringList{"Ferretería Norte", "1,180.46", "1180.46"}));
    EXPECT_EQ(campos(cambios), (QStringList{"MontoAPagar=1180.46", "EPagado=1180.46", "ERecibido=1200.00",
                                            "ReferenciaDePago=", "FormaDePago=Efectivo"}));
    EXPECT_FALSE(cambios.IdDocumentoDelPago);

    montosDelDialogo.clear();
    alPagar("", false);
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, QStringLiteral("Ferretería Norte"), cambios),
              ResultadoDelPago::Cancelado);
    // The same object still held the five fields of the accepted payment, so this shows that a
    // cancelled call empties it.
    EXPECT_TRUE(cambios.campos.empty());
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(PagoDeVenta, LasCuotasSeGeneranYLaInicialSePagaEnElMostrador) {
    SituacionDePago s = aCredito(3, "1000");
    CambiosDePago cambios;
    // Armed although no dialog is expected: if one opened, montosDelDialogo would no longer be
    // empty.
    alPagar("", true);
    // Without the instalments the save is refused and no dialog opens.
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, {}, cambios), ResultadoDelPago::Rechazado);
    EXPECT_EQ(mensajes.textos(), QStringList{"Genere las cuotas [Pagarés]."});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort);
    EXPECT_TRUE(montosDelDialogo.isEmpty());

    // "Pagares": the window's old row is replaced; 100.00 down is typed over what was there.
    alMostrar([](QDialog &dialogo) {
        auto &p = dynamic_cast<TfmDlgPagares &>(dialogo);
        reescribir(p.txtInicial, QStringLiteral("100"));
        clic(p.bbOK);
    });
    // The 1000 less 100 down leaves 900, or three instalments of 300. They fall due every 30 days
    // from 1 March: 31 March, 30 April and 30 May.
    const auto pagares = generarPagares(tdm, principal.get(), QDate(2026, 3, 1), s.TotalGeneral, Dinero(), 3, 30,
                                        {{QDate(2026, 1, 1), Dinero(7)}});
    ASSERT_TRUE(pagares);
    EXPECT_EQ(pagares->MontoAPagar, d("100"));
    // Fatal on purpose, since back() on an empty list is undefined.
    ASSERT_EQ(pagares->Cuotas.size(), 3u);
    EXPECT_EQ(pagares->Cuotas.back(), (Cuota{QDate(2026, 5, 30), d("300")}));

    // Handing the results back lifts the refusal: three instalments now exist for the three
    // required, and the counter asks for the 100 down instead of the whole 1000.
    s.CuotasGeneradas = int(pagares->Cuotas.size());
    s.MontoAPagar = pagares->MontoAPagar;
    alPagar("100", true);
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, QStringLiteral("C1"), cambios), ResultadoDelPago::Seguir);
    EXPECT_EQ(montosDelDialogo, (QStringList{"C1", "100.00", "100.00"}));

    // Cancelled, the instalment dialog gives nothing.
    alMostrar([](QDialog &dialogo) { clic(dynamic_cast<TfmDlgPagares &>(dialogo).bbCancel); });
    EXPECT_FALSE(generarPagares(tdm, principal.get(), QDate(2026, 3, 1), s.TotalGeneral, Dinero(), 3, 30, {}));
}

// The amount paid, the amount received and the down payment are read as every typed amount:
// "1,500.50" is 1,500.50; a decimal comma is refused with the dialogs' own message.
TEST_P(PagoDeVenta, LosMontosTecleadosSeLeenComoTodoImporte) {
    // A null leido marks a text that must be refused.
    const struct {
        const char *tecleado, *leido;
    } casos[] = {
        {"1,500.50", "1500.50"}, {"58,50", nullptr}, {"1,5", nullptr}, {"1.500,50", nullptr}, {"1e3", nullptr}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString tecleado = QString::fromLatin1(c.tecleado);
        SituacionDePago s;
        s.TotalGeneral = d("2000");
        CambiosDePago cambios;
        QStringList visto;
        mensajes.mostrados.clear();
        alMostrar([&](QDialog &dialogo) {
            auto &p = dynamic_cast<TfmDlgPagoDinamico &>(dialogo);
            reescribir(p.txtMontoAPagar, tecleado);
            reescribir(p.txtRecibido, QStringLiteral("2,000.00"));
            // The change is read before OK: 2000.00 less 1500.50 gives 499.50, and an unreadable
            // amount leaves it empty.
            visto << p.txtDevuelta->text();
            clic(p.bbOK);
            // A refused amount keeps the dialog open after OK, so the messages are collected only
            // then. Left open by the handler, the dialog is expected to come back as Cancelado.
            if (p.isVisible()) visto << mensajes.textos();
        });
        const ResultadoDelPago r = validarPagoDeVenta(tdm, principal.get(), s, QStringLiteral("C1"), cambios);
        if (c.leido) {
            EXPECT_EQ(r, ResultadoDelPago::Seguir);
            EXPECT_EQ(visto, QStringList{"499.50"});
            EXPECT_EQ(campos(cambios).mid(0, 3),
                      (QStringList{"MontoAPagar=1500.50", "EPagado=1500.50", "ERecibido=2000.00"}));
        } else {
            EXPECT_EQ(r, ResultadoDelPago::Cancelado);
            EXPECT_EQ(visto, (QStringList{"", "Formato Inválido."}));
        }

        // The counter dialog's message must not be counted again for the instalment dialog.
        mensajes.mostrados.clear();
        bool abierto = false;
        alMostrar([&](QDialog &dialogo) {
            auto &p = dynamic_cast<TfmDlgPagares &>(dialogo);
            reescribir(p.txtInicial, tecleado);
            clic(p.bbOK);
            abierto = p.isVisible();
        });
        const auto pagares = generarPagares(tdm, principal.get(), QDate(2026, 3, 1), d("3000"), Dinero(), 3, 30, {});
        EXPECT_EQ(abierto, !c.leido);
        if (c.leido) {
            ASSERT_TRUE(pagares);
            EXPECT_EQ(pagares->MontoAPagar, d(c.leido));
            // The 1499.50 left does not divide evenly by three: 499.83 each would add up to
            // 1499.49. Checking the sum shows that no cent is lost.
            Dinero suma;
            for (const Cuota &q : pagares->Cuotas)
                suma += q.Monto;
            EXPECT_EQ(suma, d("1499.50"));
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        } else {
            EXPECT_FALSE(pagares);
            EXPECT_EQ(mensajes.textos(), QStringList{"Formato Inválido."});
        }
    }
}

TEST_P(PagoDeVenta, ElCreditoNoAbreElMostrador) {
    // A single instalment on credit goes ahead without generated instalments, unlike the sale in
    // three.
    SituacionDePago s = aCredito(1, "500");
    CambiosDePago cambios;
    alPagar("", true);
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, {}, cambios), ResultadoDelPago::Seguir);
    EXPECT_TRUE(montosDelDialogo.isEmpty());
    EXPECT_TRUE(cambios.campos.empty());
    s.BloqueaCredito = true;
    EXPECT_EQ(validarPagoDeVenta(tdm, principal.get(), s, {}, cambios), ResultadoDelPago::Rechazado);
    // One message in total, so the accepted call before it showed none.
    EXPECT_EQ(mensajes.textos(), QStringList{"No es posible hacer una transacción de crédito en este documento."});
}

VELMAR_EN_AMBOS_MOTORES(PagoDeVenta);
