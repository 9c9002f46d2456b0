// The counter-payment and discount dialogs on the real widgets, inside the main window, on both
// backends, typed and clicked as a person.
#include "TfmDlgPagoDinamico.h"
#include "DialogoEnPrincipal.h"
#include "TfmDlgDescuento.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The dialogs run inside Mostrar, so a test hands its keystrokes and clicks to alMostrar first and
// then calls Mostrar. What has to be seen while the dialog is open is copied to local variables
// for checking afterwards.
class PagoDinamico : public DialogoEnPrincipal {
protected:
    // Adds a payment form. The document defaults to 0 for forms without one of their own;
    // EsEfectivo and Orden decide its place in the list and whether it is proposed.
    void forma(const char *nombre, bool efectivo, int orden, int documento = 0) {
        vm().ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden, FIdDocumento) "
                                     "VALUES (:f, :e, :o, :d)"),
                      {{"f", nombre}, {"e", efectivo}, {"o", orden}, {"d", documento}});
    }
    void banco(const char *nombre) {
        vm().ejecutar(QStringLiteral("INSERT INTO Bancos (Banco) VALUES (:b)"), {{"b", nombre}});
    }
    static QStringList elementos(const QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Opens the dialog with a fixed contact and reference and a pending amount of 1234 + 0.5,
    // shown as "1,234.50". The amount text is dereferenced at once, so it must be one that Dinero
    // can read.
    int mostrar(TfmDlgPagoDinamico &d, const char *aPagar) {
        return d.Mostrar(QStringLiteral("Ferretería Norte"), QStringLiteral("F-1"),
                         Dinero(1234) + *Dinero::desdeTexto("0.5"), *Dinero::desdeTexto(QString::fromLatin1(aPagar)));
    }
};

} // namespace

TEST_P(PagoDinamico, ProponeEfectivoYMuestraLaDevueltaDeLoRecibido) {
    // Inserted out of order on purpose. Cash forms come first and Orden sorts within each group,
    // which gives Efectivo, Bono, Cheque, Tarjeta.
    forma("Tarjeta", false, 2, 27);
    forma("Bono", true, 2);
    forma("Cheque", false, 1);
    forma("Efectivo", true, 1);
    banco("Popular");
    banco("BHD");
    TfmDlgPagoDinamico d(tdm, principal.get());
    QStringList devueltas;
    // No box is clicked first: the dialog is expected to open with the focus on the received
    // amount, where the keys then go.
    alMostrar([&](QDialog &) {
        EXPECT_EQ(QApplication::focusWidget(), d.txtRecibido);
        EXPECT_EQ(d.cmbFormaDePago->currentText(), QStringLiteral("Efectivo"));
        // 80 received against 100 to pay leaves a difference of 20.00.
        teclear(QStringLiteral("80"));
        devueltas << d.txtDevuelta->text();
        teclear(QStringLiteral("0")); // 800 received: still the difference, positive
        devueltas << d.txtDevuelta->text();
        // Changing the amount to pay recalculates as well: 900 against the 800 received gives
        // 100.00.
        reescribir(d.txtMontoAPagar, QStringLiteral("900"));
        devueltas << d.txtDevuelta->text();
        clic(d.txtRecibido);
        // The line break is typed as Enter, which moves the focus and must not accept the dialog.
        teclear(QStringLiteral("\n"));
        EXPECT_EQ(QApplication::focusWidget(), d.txtDevuelta) << "Enter goes to the next box";
        pulsar(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // The dialog was left with Escape, so the result is Rejected although an amount had been
    // typed.
    EXPECT_EQ(mostrar(d, "100"), QDialog::Rejected);
    EXPECT_EQ(devueltas, (QStringList{"20.00", "700.00", "100.00"}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pago Automático"));
    EXPECT_EQ(d.lblContacto->text(), QStringLiteral("Ferretería Norte"));
    EXPECT_EQ(d.txtMontoPendiente->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(d.txtReferenciaDePago->text(), QStringLiteral("F-1"));
    EXPECT_EQ(elementos(d.cmbFormaDePago), (QStringList{"Efectivo", "Bono", "Cheque", "Tarjeta"}));
    EXPECT_EQ(elementos(d.cmbBanco), (QStringList{"BHD", "Popular"}));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(PagoDinamico, ElOkRevisaElMontoYLaFormaDePago) {
    forma("Cheque", false, 1); // no cash form: nothing is proposed
    forma("Tarjeta", false, 2);
    // The cases show the order of the checks. "-1" and "abc" stop at the amount although no form
    // is chosen either, "50" passes the amount and stops at the form, and "0" is accepted with no
    // form at all.
    const struct {
        const char *tecleado, *mensaje;
        TipoMensaje tipo;
        QMessageBox::StandardButtons botones;
        bool aceptado;
    } casos[] = {
        {"-1", "El monto debe ser mayo a cero.", TipoMensaje::Informacion, QMessageBox::Ok, false},
        {"abc", "Formato Inválido.", TipoMensaje::Advertencia, QMessageBox::Abort, false},
        {"50", "Especifique la forma de pago.", TipoMensaje::Advertencia, QMessageBox::Abort, false},
        {"0", nullptr, TipoMensaje::Informacion, {}, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        mensajes.mostrados.clear();
        TfmDlgPagoDinamico d(tdm, principal.get());
        bool abierto = false;
        QWidget *foco = nullptr;
        alMostrar([&](QDialog &) {
            EXPECT_EQ(d.cmbFormaDePago->currentIndex(), -1);
            reescribir(d.txtMontoAPagar, QString::fromLatin1(c.tecleado));
            clic(d.bbOK);
            // Read inside the callback, right after the click: once Mostrar has returned the
            // dialog is no longer on screen, whatever OK did.
            abierto = d.isVisible();
            foco = QApplication::focusWidget();
        });
        EXPECT_EQ(mostrar(d, "100") == QDialog::Accepted, c.aceptado);
        EXPECT_EQ(abierto, !c.aceptado);
        // A refused amount stays in the box exactly as typed, so the user can correct it.
        EXPECT_EQ(d.txtMontoAPagar->text(), QString::fromLatin1(c.tecleado));
        if (c.mensaje) {
            ASSERT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_EQ(mensajes.mostrados[0].tipo, c.tipo);
            EXPECT_EQ(mensajes.mostrados[0].botones, c.botones);
        } else {
            EXPECT_TRUE(mensajes.textos().isEmpty());
            EXPECT_TRUE(d.Pago().FormaDePago.isEmpty());
        }
        // When the form is what is missing, the focus goes to its box, where the user has to
        // answer.
        if (QString::fromLatin1(c.tecleado) == u"50") { EXPECT_EQ(foco, d.cmbFormaDePago); }
    }
}

TEST_P(PagoDinamico, LaFormaElegidaDaSuDocumentoYLoRecibidoDebeSerUnMonto) {
    forma("Efectivo", true, 1);
    forma("Tarjeta", false, 2, 27);
    banco("BHD");
    banco("Popular");
    TfmDlgPagoDinamico d(tdm, principal.get());
    QStringList textos;
    alMostrar([&](QDialog &) {
        // Typed into the received box. "1x" is no amount, so OK must refuse even though the amount
        // to pay is good and a cash form is proposed.
        teclear(QStringLiteral("1x"));
        clic(d.bbOK);
        // Copied before the second OK, so that the list holds just the complaint about "1x".
        textos = mensajes.textos();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.txtRecibido);
        // Two Enters: the first leaves the received box for the change, the second goes on to the
        // payment form.
        reescribir(d.txtRecibido, QStringLiteral("100\n\n"));
        EXPECT_EQ(QApplication::focusWidget(), d.cmbFormaDePago);
        // One string walks three boxes: T picks Tarjeta, Enter, P picks Popular, Enter, and the
        // rest is the reference.
        teclear(QStringLiteral("T\nP\nVoucher 55"));
        clic(d.bbOK);
    });
    ASSERT_EQ(mostrar(d, "75.5"), QDialog::Accepted);
    EXPECT_EQ(textos, QStringList{"Formato Inválido."});
    const PagoDeMostrador p = d.Pago();
    // The amount to pay was passed as 75.5 and comes back formatted with two decimals, while the
    // received amount comes back as typed.
    EXPECT_EQ(p.MontoAPagar, QStringLiteral("75.50"));
    EXPECT_EQ(p.Recibido, QStringLiteral("100"));
    EXPECT_EQ(p.ReferenciaDePago, QStringLiteral("Voucher 55"));
    EXPECT_EQ(p.FormaDePago, QStringLiteral("Tarjeta"));
    // Comes from the FIdDocumento given to Tarjeta above, not from anything typed in the dialog.
    EXPECT_EQ(p.FIdDocumento, 27);
    EXPECT_EQ(p.Banco, QStringLiteral("Popular"));
}

TEST_P(PagoDinamico, ElDescuentoSeExpresaSegunLaSesion) {
    for (const bool porPct : {true, false}) {
        SCOPED_TRACE(porPct);
        tdm.Sesion.DescuentoPorPct = porPct;
        // Built anew in each round, after the flag is set, so its texts belong to the current
        // setting.
        TfmDlgDescuento d(tdm, principal.get());
        QString inicial;
        alMostrar([&](QDialog &) {
            // Taken before the box is rewritten, because by the time Mostrar returns it holds
            // 12.5.
            inicial = d.txtValor->text();
            reescribir(d.txtValor, QStringLiteral("12.5"));
            clic(d.bbOK);
        });
        EXPECT_EQ(d.Mostrar(), QDialog::Accepted);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Descuento"));
        EXPECT_EQ(inicial, QStringLiteral("0"));
        EXPECT_EQ(d.txtValor->text(), QStringLiteral("12.5"));
        EXPECT_EQ(d.lblInfo->text(), porPct ? QStringLiteral("Descuento expresado en valor.")
                                            : QStringLiteral("Descuento expresado en porciento."));
        EXPECT_EQ(d.lblPct->text(), porPct ? QString() : QStringLiteral("%"));
    }
}

VELMAR_EN_AMBOS_MOTORES(PagoDinamico);
