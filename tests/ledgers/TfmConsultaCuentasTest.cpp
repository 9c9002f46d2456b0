// The receivables and payables inquiries inside the main window, opened by the dispatcher and used
// with keys and clicks: the statement per currency, the days column, the credit-limit warning, the
// movements, the pie chart, the company's aging and the statement's PDF by e-mail.
#include "TfmConsultaCuentas.h"
#include "../core/ConVentanaPrincipal.h"
#include "../core/CorreoEnviado.h"
#include "../documents/VentaGrabada.h"
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ComoPersona.h"
#include "ConsultaDeCuentas.h"
#include "DisenosAbiertos.h"
#include "Herramientas.h"
#include "SalidaGrabada.h"
#include "ServidorCorreo.h"
#include "TfmCliente.h"
#include "TfmDatos.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmDlgPendientePorContacto.h"
#include "VentanasCuentas.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <array>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Consulta : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'US', 'Dólar', 0.02)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) "
                                     "VALUES (1, 'C1', 'Colmado Ñandú', 0), (1, 'C2', 'Ferretería Peña', 0), "
                                     "(1, 'A/B', 'Barra Baja', 0)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                     "SELECT 1, 'S1', 'Almacenes Núñez', MIN(IdSuplidorTipo) FROM SuplidoresTipos"));
    }
    // A ledger row; `vence` days from today (negative: past due).
    void cxc(int id, int documento, const char *cliente, const char *moneda, int monto, int pagado, int vence,
             const char *tabla = "Cxc", const char *contacto = "IdCliente") {
        const QDate hoy = QDate::currentDate();
        vm().ejecutar(QStringLiteral("INSERT INTO %1Transacciones (IdCompania, IdSucursal, Id%1Transaccion, "
                                     "IdDocumento, %2, Numero, strNumero, Referencia, Fecha, FechaVencimiento, "
                                     "IdMoneda, Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES "
                                     "(1, 1, :id, :d, :k, :n, :sn, '', :f, :v, :m, :t, :monto, 0, 0, :p, 'A')")
                          .arg(QLatin1String(tabla), QLatin1String(contacto)),
                      {{"id", id},
                       {"d", documento},
                       {"k", QString::fromUtf8(cliente)},
                       {"n", 100 + id},
                       {"sn", QStringLiteral("D-%1").arg(100 + id)},
                       {"f", QDateTime(hoy.addDays(vence - 30), QTime(0, 0))},
                       {"v", QDateTime(hoy.addDays(vence), QTime(0, 0))},
                       {"m", QString::fromLatin1(moneda)},
                       {"t", QString::fromLatin1(moneda) == u"US" ? 0.02 : 1.0},
                       {"monto", Dinero(monto)},
                       {"p", Dinero(pagado)}});
    }
    void aplicacion(int id, int detalle, int a, const char *aplicado, const char *descuento,
                    const char *tabla = "Cxc") {
        vm().ejecutar(QStringLiteral("INSERT INTO %1TransaccionesDetalle (IdCompania, IdSucursal, Id%1Transaccion, "
                                     "Id%1TransaccionDetalle, Id%1TransaccionLink, IdSucursalLink, IdMoneda, Tasa, "
                                     "Balance, BalanceConv, Aplicado, Descuento, Saldo) VALUES (1, 1, :id, :det, :a, "
                                     "1, 'RD', 1, 0, 0, :ap, :de, :ap)")
                          .arg(QLatin1String(tabla)),
                      {{"id", id},
                       {"det", detalle},
                       {"a", a},
                       {"ap", *Dinero::desdeTexto(QLatin1String(aplicado))},
                       {"de", *Dinero::desdeTexto(QLatin1String(descuento))}});
    }
    template <class Ventana> Ventana *abrir() {
        principal->AbrirVentana(Ventana::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<Ventana *>(marco->widget()) : nullptr;
    }
    // The code typed into the code box, which is then left with Tab.
    void contacto(TfmConsultaCuentas *w, const char *codigo) {
        ASSERT_TRUE(activar(*principal));
        reescribir(w->cmbContactoCodigo->editor(), QString::fromUtf8(codigo));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    void modo(QRadioButton *r) {
        clic(r);
        QCoreApplication::processEvents();
    }
    static Dinero dinero(QStandardItem *i) { return i->data(TfmConsultaCuentas::RolDinero).value<Dinero>(); }
    // The statement rows (not the footers) of every group, with their document type.
    static std::vector<QStandardItem *> filas(QStandardItemModel *m) {
        std::vector<QStandardItem *> r;
        for (int g = 0; g < m->rowCount(); ++g)
            for (int i = 0; i < m->item(g)->rowCount(); ++i)
                if (!m->item(g)->child(i)->data(TfmConsultaCuentas::RolPie).toBool()) r.push_back(m->item(g)->child(i));
        return r;
    }
};

// RD and USD documents make two groups, each with its own footer and no grand total; the days
// column shows only in "Pendientes"; receipts and credits are red, debit notes blue.
TEST_P(Consulta, DosMonedasDosGruposConSusPiesYDiasSoloEnPendientes) {
    cxc(1, 4, "C1", "RD", 1000, 200, -10);
    cxc(2, 4, "C1", "US", 100, 0, 5);
    cxc(3, 6, "C1", "RD", 200, 200, 0);
    cxc(4, 7, "C1", "RD", 50, 0, 0);
    cxc(5, 8, "C1", "RD", 30, 0, 0);
    cxc(6, 66, "C1", "RD", 10, 0, 0);
    cxc(7, 4, "C2", "RD", 999, 0, 0);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    contacto(w, "C1");
    EXPECT_EQ(w->cmbContactoNombre->texto(), QStringLiteral("COLMADO ÑANDÚ"));
    const struct {
        QRadioButton *boton;
        bool dias;
        Dinero rd, us;
        int filas;
    } casos[] = {{w->rbPendientes, true, Dinero(800 + 50 - 30 - 10), Dinero(100), 5},
                 {w->rbBalances, false, Dinero(800 + 50 - 30 - 10), Dinero(100), 6},
                 {w->rbTodos, false, Dinero(800 + 50 - 30 - 10), Dinero(100), 6}};
    for (const auto &c : casos) {
        modo(c.boton);
        SCOPED_TRACE(c.boton->text().toStdString());
        EXPECT_EQ(w->gridEstado->isColumnHidden(TfmConsultaCuentas::cDias), !c.dias);
        ASSERT_EQ(w->dxEstado->rowCount(), 2);
        EXPECT_EQ(w->dxEstado->item(0)->text(), QStringLiteral("Moneda: RD"));
        EXPECT_EQ(w->dxEstado->item(1)->text(), QStringLiteral("Moneda: US"));
        for (int g = 0; g < 2; ++g) {
            QStandardItem *grupo = w->dxEstado->item(g);
            const int ultimo = grupo->rowCount() - 1;
            EXPECT_TRUE(grupo->child(ultimo)->data(TfmConsultaCuentas::RolPie).toBool());
            EXPECT_EQ(dinero(grupo->child(ultimo, TfmConsultaCuentas::cBalance)), g == 0 ? c.rd : c.us);
        }
        EXPECT_EQ(int(filas(w->dxEstado).size()), c.filas);
    }
    modo(w->rbBalances);
    for (QStandardItem *f : filas(w->dxEstado)) {
        const int d = f->data(TfmConsultaCuentas::RolDocumento).toInt();
        const QColor esperado = d == 6 || d == 66 || d == 8 ? QColor(Qt::red)
                                : d == 7                    ? QColor(Qt::blue)
                                                            : QColor(Qt::black);
        EXPECT_EQ(f->foreground().color(), esperado) << d;
    }
}

// Dollars in pesos at the whole rate, never at the rate cut to four decimals (1 / 58.5 is not
// 0.0171): "Mov.MO" at the currency's rate, US 100.00 as 5,850.00 (not 5,847.95); "Movimientos" at
// each document's stored rate, the invoice's US 100.00 as 5,850.00 and a dollar receipt's US 40.00 at
// 1 / 60 as -2,400.00 (not -2,398.08).
TEST_P(Consulta, LosDolaresPasanAPesosALaTasaEnteraNoALaTasaRecortada) {
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
    cxc(1, 4, "C1", "RD", 1000, 0, 0);
    cxc(2, 4, "C1", "US", 100, 40, 5);
    cxc(3, 6, "C1", "US", 40, 40, 0);
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET Tasa = :t WHERE IdCxcTransaccion = 2"),
                   {{"t", 1 / 58.5}});
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET Tasa = :t WHERE IdCxcTransaccion = 3"),
                   {{"t", 1 / 60.0}});
    aplicacion(3, 1, 2, "40", "0");
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    contacto(w, "C1");
    modo(w->rbMovMO);
    ASSERT_EQ(w->dxEstado->rowCount(), 1);
    EXPECT_EQ(w->dxEstado->item(0)->text(), QStringLiteral("Moneda: RD"));
    QStandardItem *grupo = w->dxEstado->item(0);
    QStandardItem *pie = grupo->child(grupo->rowCount() - 1, TfmConsultaCuentas::cBalance);
    // 1,000.00 and the invoice's US 60.00 open at 1 / 58.5.
    EXPECT_EQ(dinero(pie), Dinero(1000 + 3510));

    modo(w->rbMovimientos);
    std::map<QString, Dinero> porTipo;
    for (QStandardItem *f : filas(w->dxMovimiento))
        porTipo[f->data(TfmConsultaCuentas::RolDocumento).toString()] += dinero(f->parent()->child(f->row(), 4));
    EXPECT_EQ(porTipo[QStringLiteral("Factura")], Dinero(1000 + 5850));
    EXPECT_EQ(porTipo[QStringLiteral("Ingreso")], Dinero(-2400));
}

// A balance in a currency without a usable rate would drop out of the aging in the company
// currency: the inquiry names that currency instead, for the customer and for the company.
TEST_P(Consulta, UnaMonedaSinTasaSeNombraEnLugarDeFaltarEnLaAntiguedad) {
    cxc(1, 4, "C1", "RD", 800, 0, 0);
    cxc(2, 4, "C1", "EU", 100, 0, -40);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    contacto(w, "C1");
    const QString texto = QStringLiteral("La moneda EU no tiene una tasa de cambio válida: sus montos no se pueden "
                                         "convertir a la moneda de la compañía.");
    EXPECT_EQ(mensajes.textos(), QStringList{texto});
    mensajes.mostrados.clear();
    EXPECT_THROW(ConsultaDeCuentas(vm(), PerfilConsulta::Cxc(), 1).antiguedadDeCompania(), db::ErrorBaseDatos);
}

// A currency that cannot be converted is named, never summed into the company currency: in "Mov.MO"
// one without a rate in the catalogue (EU), in "Movimientos" a document stored with a rate of 0; the
// grid keeps nothing of the refused read.
TEST_P(Consulta, UnaMonedaQueNoSeConvierteSeNombraYNadaSeSumaEnPesos) {
    cxc(1, 4, "C1", "RD", 800, 0, 0);
    cxc(2, 4, "C1", "EU", 100, 0, 0);
    cxc(3, 4, "C1", "US", 100, 0, 0);
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET Tasa = 0 WHERE IdCxcTransaccion = 3"));
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET Tasa = 0.0125 WHERE IdCxcTransaccion = 2"));
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    const struct {
        QRadioButton *boton;
        const char *moneda;
        QStandardItemModel *grilla;
        const char *arreglo;
    } casos[] = {
        {w->rbMovMO, "EU", w->dxEstado,
         "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'EU', 'Euro', 0.0125)"},
        {w->rbMovimientos, "US", w->dxMovimiento, "UPDATE CxcTransacciones SET Tasa = 0.02 WHERE IdCxcTransaccion = 3"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.moneda);
        modo(w->rbBalances);
        contacto(w, "C1");
        mensajes.mostrados.clear();
        modo(c.boton);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("La moneda %1 no tiene una tasa de cambio válida: sus "
                                                                "montos no se pueden convertir a la moneda de la "
                                                                "compañía.")
                                                     .arg(QLatin1String(c.moneda))});
        EXPECT_EQ(c.grilla->rowCount(), 0);
        vm().ejecutar(QString::fromLatin1(c.arreglo));
    }
    // Both mended: RD 800, EU 100 at 0.0125 and US 100 at 0.02, 800 + 8,000 + 5,000.
    mensajes.mostrados.clear();
    modo(w->rbMovMO);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(w->dxEstado->rowCount(), 1);
    QStandardItem *grupo = w->dxEstado->item(0);
    EXPECT_EQ(dinero(grupo->child(grupo->rowCount() - 1, TfmConsultaCuentas::cBalance)), Dinero(13800));
}

// "Mov.MO" lists every figure of a dollar document in pesos, at the rate its balance is converted
// at: RD 1,000.00 credited 100.00 and US 100.00 credited 40.00 at 1 / 58.5 read Crédito 2,340.00 and
// Balance 3,510.00 under "Moneda: RD", and each footer is the sum of the cells above it (the credit
// 2,440.00, not 140.00). The aging's figures, in the company's currency, are named so even where
// the branch's currency is another.
TEST_P(Consulta, MovMOMuestraCadaCeldaYCadaPieEnLaMonedaQueNombra) {
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
    cxc(1, 4, "C1", "RD", 1000, 0, 0);
    cxc(2, 4, "C1", "US", 100, 0, 5);
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalCredito = CASE IdCxcTransaccion WHEN 1 THEN 100 "
                                  "ELSE 40 END, Tasa = CASE IdCxcTransaccion WHEN 1 THEN 1 ELSE :t END"),
                   {{"t", 1 / 58.5}});
    tdm.Sesion.IdSMoneda = QStringLiteral("US");
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    contacto(w, "C1");
    modo(w->rbMovMO);
    ASSERT_EQ(w->dxEstado->rowCount(), 1);
    QStandardItem *grupo = w->dxEstado->item(0);
    EXPECT_EQ(grupo->text(), QStringLiteral("Moneda: RD"));
    QStandardItem *pie = grupo->child(grupo->rowCount() - 1);
    ASSERT_TRUE(pie->data(TfmConsultaCuentas::RolPie).toBool());
    EXPECT_EQ(pie->text(), QStringLiteral("Total RD"));
    const int columnas[] = {TfmConsultaCuentas::cMonto, TfmConsultaCuentas::cDebito, TfmConsultaCuentas::cCredito,
                            TfmConsultaCuentas::cBalance};
    // Monto, Débitos, Crédito and Balance of each document by its number, and of the footer.
    const std::map<QString, std::array<Dinero, 4>> esperado{
        {QStringLiteral("101"), {Dinero(1000), Dinero(), Dinero(100), Dinero(900)}},
        {QStringLiteral("102"), {Dinero(5850), Dinero(), Dinero(2340), Dinero(3510)}},
        {QStringLiteral("Total RD"), {Dinero(6850), Dinero(), Dinero(2440), Dinero(4410)}}};
    std::map<QString, std::array<Dinero, 4>> visto;
    std::array<Dinero, 4> sumaDeTextos{};
    for (int i = 0; i < grupo->rowCount(); ++i) {
        const bool esPie = grupo->child(i)->data(TfmConsultaCuentas::RolPie).toBool();
        const QString clave = esPie ? grupo->child(i)->text() : grupo->child(i, TfmConsultaCuentas::cNumero)->text();
        for (size_t c = 0; c < 4; ++c) {
            visto[clave][c] = dinero(grupo->child(i, columnas[c]));
            // What the eye adds: the cells as shown.
            const auto mostrado = Dinero::desdeTexto(grupo->child(i, columnas[c])->text().remove(u','));
            ASSERT_TRUE(mostrado) << grupo->child(i, columnas[c])->text().toStdString();
            if (esPie) {
                EXPECT_EQ(*mostrado, sumaDeTextos[c]) << c;
            } else {
                sumaDeTextos[c] += *mostrado;
            }
        }
    }
    EXPECT_EQ(visto, esperado);
    EXPECT_EQ(w->lblValores->text(), QStringLiteral("RD"));
    EXPECT_EQ(w->lblValoresAntiguedad->text(), QStringLiteral("Valores expresados en RD"));
}

// The statement printed and e-mailed from "Mov.MO" has the figures the grid has: a customer owing
// only US 100.00 credited 40.00 at 1 / 58.5 prints 5,850.00, 2,340.00 and 3,510.00 under RD, the
// currency total 3,510.00, and its aging (in pesos) named RD, never US.
TEST_P(Consulta, ElEstadoDeMovMOSeImprimeYSeEnviaEnLaMonedaQueNombra) {
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
    cxc(1, 4, "C2", "US", 100, 0, 5);
    vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalCredito = 40, Tasa = :t"), {{"t", 1 / 58.5}});
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    SalidaGrabada salida;
    w->usarSalida(&salida);
    QTemporaryDir carpeta;
    const bool conCorreo = correoDePrueba(tdm.Sesion, carpeta.path());
    const QString para = direccionUnica();
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = 'C2'"), {{"e", para}});
    contacto(w, "C2");
    modo(w->rbMovMO);
    const struct {
        const char *salida;
        QPushButton *boton;
    } casos[] = {{"Estado", w->sbEstado}, {"Email", w->sbEmail}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.salida);
        QString texto;
        if (c.boton == w->sbEstado) {
            clic(c.boton);
            ASSERT_EQ(salida.hechos.size(), 1);
            texto = salida.texto;
            // The preview's lines: the document's figures, and the currency's total.
            EXPECT_TRUE(texto.contains(QStringLiteral("5,850.00 0.00 2,340.00 3,510.00"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Total: 3,510.00 RD"))) << texto.toStdString();
        } else {
            if (!conCorreo) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
            CorreoMostrado correo;
            alDialogo = [&correo](QDialog &d) { return enviarCorreo(d, correo); };
            clic(c.boton);
            alDialogo = nullptr;
            ASSERT_TRUE(correo.enviado);
            texto = textoPaginaPdf(correo.adjunto, 1);
        }
        for (const char *cifra : {"5,850.00", "2,340.00", "3,510.00"})
            EXPECT_TRUE(texto.contains(QLatin1String(cifra))) << cifra << "\n" << texto.toStdString();
        for (const char *cifra : {"40.00", "60.00"})
            EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("(^|\\s)%1").arg(QLatin1String(cifra)))))
                << cifra << "\n"
                << texto.toStdString();
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("\\bUS\\b")))) << texto.toStdString();
    }
}

// The payables' movements add figures of one currency: a dollar goods receipt and the dollar
// payment applied to it come in pesos at each document's stored rate, named so, beside a peso
// receipt; a document stored without a rate is named, and nothing of the read is listed.
TEST_P(Consulta, LosMovimientosDePagarSumanUnaSolaMoneda) {
    cxc(1, 9, "S1", "RD", 1000, 0, 0, "Cxp", "IdSuplidor");
    cxc(2, 9, "S1", "US", 100, 40, 0, "Cxp", "IdSuplidor");
    cxc(3, 10, "S1", "US", 40, 40, 0, "Cxp", "IdSuplidor");
    aplicacion(3, 1, 2, "40", "0", "Cxp");
    vm().modificar(QStringLiteral("UPDATE CxpTransacciones SET Tasa = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
    auto *w = abrir<TfmConsultaCxp>();
    ASSERT_TRUE(w);
    contacto(w, "S1");
    modo(w->rbMovimientos);
    EXPECT_FALSE(w->gridMovimiento->isColumnHidden(3));
    std::map<QString, Dinero> porTipo;
    for (QStandardItem *f : filas(w->dxMovimiento)) {
        porTipo[f->data(TfmConsultaCuentas::RolDocumento).toString()] += dinero(f->parent()->child(f->row(), 4));
        EXPECT_EQ(f->parent()->child(f->row(), 3)->text(), QStringLiteral("RD"));
    }
    const std::map<QString, Dinero> esperado{{QStringLiteral("Rec.Merc."), Dinero(1000 + 5850)},
                                             {QStringLiteral("Pago"), Dinero(-2340)}};
    EXPECT_EQ(porTipo, esperado);
    EXPECT_EQ(w->lblBalanceGeneral->text(), QStringLiteral("Balance General  4,510.00"));

    vm().modificar(QStringLiteral("UPDATE CxpTransacciones SET Tasa = 0 WHERE IdCxpTransaccion = 3"));
    mensajes.mostrados.clear();
    clic(w->sbRefrescar);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("La moneda US no tiene una tasa de cambio válida: sus "
                                                            "montos no se pueden convertir a la moneda de la "
                                                            "compañía.")});
    EXPECT_EQ(w->dxMovimiento->rowCount(), 0);
}

// A limit of 0 never blinks, a limit equal to the balance does not, one below it does; the
// balance compared is the first currency's of the aging.
TEST_P(Consulta, ElLimiteParpadeaSoloCuandoElBalanceLoPasa) {
    cxc(1, 4, "C1", "RD", 800, 0, 0);
    cxc(2, 4, "C1", "US", 100, 0, 0);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    const struct {
        const char *limite;
        bool parpadea;
    } casos[] = {{"0", false}, {"800", false}, {"799.99", true}, {"5000", false}};
    for (const auto &c : casos) {
        vm().ejecutar(QStringLiteral("UPDATE Clientes SET LimiteCredito = :l WHERE IdCliente = 'C1'"),
                      {{"l", *Dinero::desdeTexto(QLatin1String(c.limite))}});
        contacto(w, "C1");
        EXPECT_EQ(w->resumen().Balance, Dinero(800)) << c.limite;
        EXPECT_EQ(w->limiteParpadea(), c.parpadea) << c.limite;
        EXPECT_EQ(w->lblLimite->font().bold(), c.parpadea) << c.limite;
        if (!c.parpadea) { EXPECT_TRUE(w->lblLimite->isVisible()) << c.limite; }
    }
    // The payables never warn.
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET LimiteCredito = 1 WHERE IdSuplidor = 'S1'"));
    cxc(3, 9, "S1", "RD", 800, 0, 0, "Cxp", "IdSuplidor");
    auto *p = abrir<TfmConsultaCxp>();
    ASSERT_TRUE(p);
    contacto(p, "S1");
    EXPECT_EQ(p->resumen().Balance, Dinero(800));
    EXPECT_FALSE(p->limiteParpadea());
}

// A receipt's application of 500 with a discount of 20 counts -500 when discounts are by
// percentage and -520 otherwise; a debit note adds; amounts in dollars come in pesos.
TEST_P(Consulta, MovimientosConYSinDescuentoPorPorcentaje) {
    cxc(1, 4, "C1", "RD", 1000, 620, 0);
    cxc(2, 6, "C1", "RD", 500, 500, 0);
    cxc(3, 7, "C1", "RD", 100, 100, 0);
    cxc(4, 4, "C1", "US", 10, 0, 0);
    aplicacion(2, 1, 1, "500", "20");
    aplicacion(3, 2, 1, "100", "0");
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    const struct {
        bool porcentaje;
        Dinero ingreso;
    } casos[] = {{true, Dinero(-500)}, {false, Dinero(-520)}};
    for (const auto &c : casos) {
        tdm.Sesion.DescuentoPorPct = c.porcentaje;
        contacto(w, "C1");
        modo(w->rbPendientes);
        modo(w->rbMovimientos);
        EXPECT_EQ(w->pcEstado->currentIndex(), 1);
        std::map<QString, Dinero> porTipo;
        std::map<QString, QColor> colores;
        for (QStandardItem *f : filas(w->dxMovimiento)) {
            const QString tipo = f->data(TfmConsultaCuentas::RolDocumento).toString();
            porTipo[tipo] += dinero(f->parent()->child(f->row(), 4));
            colores[tipo] = f->foreground().color();
            EXPECT_EQ(f->parent()->child(f->row(), 3)->text(), QStringLiteral("RD"));
        }
        EXPECT_EQ(porTipo[QStringLiteral("Ingreso")], c.ingreso) << c.porcentaje;
        EXPECT_EQ(porTipo[QStringLiteral("N.D.")], Dinero(100));
        EXPECT_EQ(porTipo[QStringLiteral("Factura")], Dinero(1000 + 500));
        EXPECT_EQ(colores[QStringLiteral("Ingreso")], QColor(Qt::red));
        EXPECT_EQ(colores[QStringLiteral("N.D.")], QColor(Qt::blue));
        const Dinero total = Dinero(1500 + 100) + c.ingreso;
        EXPECT_EQ(w->lblBalanceGeneral->text(),
                  QStringLiteral("Balance General  ") + QLocale(QLocale::English).toString(total.aDouble(), 'f', 2));
    }
}

// Payables movements: a debit note adds what it applied, payments and credit notes take it off.
TEST_P(Consulta, MovimientosDePagarConSusSignos) {
    cxc(1, 9, "S1", "RD", 1000, 0, 0, "Cxp", "IdSuplidor");
    cxc(2, 10, "S1", "RD", 300, 300, 0, "Cxp", "IdSuplidor");
    cxc(3, 13, "S1", "RD", 40, 40, 0, "Cxp", "IdSuplidor");
    cxc(4, 14, "S1", "RD", 25, 25, 0, "Cxp", "IdSuplidor");
    aplicacion(2, 1, 1, "300", "7", "Cxp");
    aplicacion(3, 2, 1, "40", "0", "Cxp");
    aplicacion(4, 3, 1, "25", "0", "Cxp");
    auto *w = abrir<TfmConsultaCxp>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rbMovMO, nullptr);
    contacto(w, "S1");
    modo(w->rbMovimientos);
    std::map<QString, Dinero> porTipo;
    for (QStandardItem *f : filas(w->dxMovimiento))
        porTipo[f->data(TfmConsultaCuentas::RolDocumento).toString()] += dinero(f->parent()->child(f->row(), 4));
    const std::map<QString, Dinero> esperado{{QStringLiteral("Rec.Merc."), Dinero(1000)},
                                             {QStringLiteral("Pago"), Dinero(-300)},
                                             {QStringLiteral("N.D."), Dinero(40)},
                                             {QStringLiteral("N.C."), Dinero(-25)}};
    EXPECT_EQ(porTipo, esperado);
    // The company's aging names the supplier and carries what it is still owed.
    clicEnPestana(*w->pcPaginas, QStringLiteral("Antiguedad"));
    clic(w->sbRefrescarAntiguedad);
    ASSERT_EQ(w->dxAntiguedad->rowCount(), 2);
    EXPECT_EQ(w->dxAntiguedad->item(0, 1)->text(), QStringLiteral("Almacenes Núñez"));
    EXPECT_EQ(dinero(w->dxAntiguedad->item(0, 2)), Dinero(1000));
    EXPECT_EQ(dinero(w->dxAntiguedad->item(0, 3)), Dinero(1000));
}

// The pie chart has the six buckets with the customer's aging; the company's page sums every
// customer.
TEST_P(Consulta, LaGraficaTieneLosSeisTramosYLaCompaniaSumaASusClientes) {
    cxc(1, 4, "C1", "RD", 100, 0, 0);
    cxc(2, 4, "C1", "RD", 200, 0, -10);
    cxc(3, 4, "C1", "RD", 300, 0, -45);
    cxc(4, 4, "C1", "RD", 400, 0, -75);
    cxc(5, 4, "C1", "RD", 500, 0, -100);
    cxc(6, 4, "C1", "RD", 600, 0, -200);
    cxc(7, 4, "C2", "RD", 1000, 0, -200);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    contacto(w, "C1");
    clic(w->chkVerGrafica);
    EXPECT_TRUE(w->chartContacto->isVisible());
    const QList<QPieSlice *> trozos = w->serieContacto->slices();
    ASSERT_EQ(trozos.size(), 6);
    const char *const nombres[] = {"Actual", "De1a30", "De31a60", "De61a90", "De91a120", "De121aMas"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(trozos[i]->label().startsWith(QLatin1String(nombres[i]))) << trozos[i]->label().toStdString();
        EXPECT_DOUBLE_EQ(trozos[i]->value(), 100.0 * (i + 1));
    }
    EXPECT_EQ(w->lblResumen[QStringLiteral("Balance")]->text(), QStringLiteral("2,100.00"));
    clicEnPestana(*w->pcPaginas, QStringLiteral("Antiguedad"));
    clic(w->sbRefrescarAntiguedad);
    ASSERT_EQ(w->dxAntiguedad->rowCount(), 3); // C1, C2 and the footer (A/B owes nothing)
    EXPECT_EQ(w->dxAntiguedad->item(1, 0)->text(), QStringLiteral("C2"));
    EXPECT_EQ(w->dxAntiguedad->item(1, 1)->text(), QStringLiteral("Ferretería Peña"));
    EXPECT_EQ(dinero(w->dxAntiguedad->item(2, 2)), Dinero(3100));
    EXPECT_EQ(dinero(w->dxAntiguedad->item(2, 8)), Dinero(1600));
    clicEnPestana(*w->pcPaginas, QStringLiteral("Gráfico"));
    clic(w->sbRefrescarGrafico);
    ASSERT_EQ(w->serieCompania->slices().size(), 6);
    EXPECT_DOUBLE_EQ(w->serieCompania->slices()[5]->value(), 1600.0);
}

// "Estado" previews the statement with its words; the e-mail sends "Estado<code>AL<date>.pdf"
// with "ESTADO DE CUENTA" and writes no print log; a slash in the code stays out of the path.
TEST_P(Consulta, ElEstadoSeVeYSeEnviaConSuNombreDeArchivo) {
    cxc(1, 4, "C1", "RD", 1000, 0, 0);
    cxc(2, 4, "A/B", "RD", 70, 0, 0);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    SalidaGrabada salida;
    w->usarSalida(&salida);
    contacto(w, "C1");
    clic(w->sbEstado);
    ASSERT_EQ(salida.hechos, QStringList{QStringLiteral("vista Consultas de cuentas por cobrar")});
    for (const char *t : {"ESTADO DE CUENTA", "COLMADO ÑANDÚ", "Total: 1,000.00 RD", "FECHA", "MásDe120", "Velmar"})
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(t))) << t << "\n" << salida.texto.toStdString();

    QTemporaryDir carpeta;
    if (!correoDePrueba(tdm.Sesion, carpeta.path())) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const struct { const char *codigo, *archivo; } casos[] = {{"C1", "EstadoC1AL"}, {"A/B", "EstadoA_BAL"}};
    for (const auto &c : casos) {
        const QString para = direccionUnica();
        vm().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = :k"),
                      {{"e", para}, {"k", QString::fromLatin1(c.codigo)}});
        contacto(w, c.codigo);
        CorreoMostrado correo;
        alDialogo = [&correo](QDialog &d) { return enviarCorreo(d, correo); };
        clic(w->sbEmail);
        comprobarCorreo(correo, para, QStringLiteral("ESTADO DE CUENTA"), QStringLiteral("ESTADO DE CUENTA"),
                        QLatin1String(c.archivo) + hoy + QStringLiteral(".pdf"), carpeta.path());
    }
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0);
}

// The route's pick-list: the customer's open receivables, oldest date first, chosen by clicks in
// the order clicked; Cancel chooses nothing.
TEST_P(Consulta, ElPendientePorContactoDaLasFacturasElegidasEnSuOrden) {
    cxc(1, 4, "C1", "RD", 100, 0, -5);
    cxc(2, 4, "C1", "US", 200, 0, -50);
    cxc(3, 4, "C1", "RD", 300, 300, -70);
    cxc(4, 4, "C2", "RD", 400, 0, -90);
    cxc(5, 4, "C1", "RD", 500, 100, -20);
    TfmDlgPendientePorContacto d(tdm, principal.get());
    for (const bool aceptar : {true, false}) {
        alDialogo = [&](QDialog &) {
            d.show();
            EXPECT_TRUE(activar(d));
            EXPECT_EQ(d.lblContacto->text(), QStringLiteral("C1 Colmado Ñandú"));
            EXPECT_EQ(d.dxPendientes->rowCount(), 3);
            const QStringList numeros{d.dxPendientes->item(0, 1)->text(), d.dxPendientes->item(1, 1)->text(),
                                      d.dxPendientes->item(2, 1)->text()};
            EXPECT_EQ(numeros, (QStringList{"102", "105", "101"}));
            clicEnCelda(*d.gridPendientes, 2, 0);
            clicEnCelda(*d.gridPendientes, 0, 0);
            clic(d.botones->button(aceptar ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
            d.hide();
            return d.result();
        };
        EXPECT_EQ(d.Mostrar(QStringLiteral("C1"), QStringLiteral("Colmado Ñandú")),
                  aceptar ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!aceptar) continue;
        const std::vector<LineaDeRuta> elegidas = d.Seleccionados();
        ASSERT_EQ(elegidas.size(), 2u);
        EXPECT_EQ(elegidas[0].Numero, 101);
        EXPECT_EQ(elegidas[0].Pendiente, Dinero(100));
        EXPECT_EQ(elegidas[1].Numero, 102);
        EXPECT_EQ(elegidas[1].IdMoneda, QStringLiteral("US"));
        EXPECT_EQ(elegidas[1].IdCxcTransaccionLink, 2);
        EXPECT_EQ(elegidas[1].IdDocumentoLink, 4);
    }
}

// A double click on a receipt of "Pendientes" or "Balances" previews it with the receipt's layout
// and writes no print log; in "Todos", or on a debit note, nothing is shown.
TEST_P(Consulta, DobleClicReimprimeElReciboSoloDondeCorresponde) {
    cxc(1, 4, "C1", "RD", 1000, 0, 0);
    cxc(2, 6, "C1", "RD", 300, 0, 0);
    cxc(3, 7, "C1", "RD", 50, 0, 0);
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    SalidaGrabada salida;
    w->usarSalida(&salida);
    contacto(w, "C1");
    const auto dobleClic = [&](int documento) {
        for (QStandardItem *f : filas(w->dxEstado))
            if (f->data(TfmConsultaCuentas::RolDocumento).toInt() == documento) {
                const QModelIndex i = f->index();
                w->gridEstado->scrollTo(i);
                QTest::mouseClick(w->gridEstado->viewport(), Qt::LeftButton, {}, w->gridEstado->visualRect(i).center());
                QCoreApplication::processEvents();
                QTest::mouseDClick(w->gridEstado->viewport(), Qt::LeftButton, {},
                                   w->gridEstado->visualRect(i).center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "sin fila del tipo " << documento;
    };
    const struct {
        QRadioButton *modo;
        int documento;
        bool muestra;
    } casos[] = {
        {w->rbPendientes, 6, true}, {w->rbBalances, 6, true}, {w->rbTodos, 6, false}, {w->rbBalances, 7, false}};
    for (const auto &c : casos) {
        salida.hechos.clear();
        salida.texto.clear();
        modo(c.modo);
        dobleClic(c.documento);
        EXPECT_EQ(salida.hechos.size(), c.muestra ? 1 : 0) << c.modo->text().toStdString() << c.documento;
        if (c.muestra) { EXPECT_TRUE(salida.texto.contains(QStringLiteral("INGRESO"))) << salida.texto.toStdString(); }
    }
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0);
}

// A credit note reprints on its built-in layout, or as the sales return that created it; a
// supplier's credit note on its own and a goods receipt on the receipt's layout.
TEST_P(Consulta, DobleClicReimprimeCadaTipoConSuPropioFormato) {
    cxc(1, 4, "C1", "RD", 1000, 0, 0);
    cxc(4, 8, "C1", "RD", 200, 0, 0);
    cxc(5, 8, "C1", "RD", 300, 0, 0);
    cxc(6, 14, "S1", "RD", 150, 0, 0, "Cxp", "IdSuplidor");
    cxc(7, 9, "S1", "RD", 900, 0, 0, "Cxp", "IdSuplidor");
    // The second credit came from return 50, and goods receipt 107 is stock document 60.
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdDocumentoLink = 19, IdTransaccionLink = 50 WHERE "
                                 "IdCxcTransaccion = 5"));
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P9', "
                                 "'Tornillo Largo')"));
    const struct {
        int documento, id, numero;
        const char *contacto, *ncf;
    } origenes[] = {{19, 50, 7, "C1", "B0400000007"}, {9, 60, 107, "S1", ""}};
    for (const auto &o : origenes) {
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, strNumero, NCF, Fecha, IdContacto, IdMoneda, Tasa, TotalGeneral, Status) "
                                     "VALUES (1, 1, :d, :id, :n, :sn, :ncf, :f, :k, 'RD', 1, 300, 'A')"),
                      {{"d", o.documento},
                       {"id", o.id},
                       {"n", o.numero},
                       {"sn", QStringLiteral("T-%1").arg(o.numero)},
                       {"ncf", QString::fromLatin1(o.ncf)},
                       {"f", QDateTime(QDate::currentDate(), QTime(0, 0))},
                       {"k", QString::fromLatin1(o.contacto)}});
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdProducto, ProductoNombre, Cantidad, "
                                     "Valor, Total) VALUES (1, 1, :d, :id, 1, 'P9', 'Tornillo Largo', 3, 100, 300)"),
                      {{"d", o.documento}, {"id", o.id}});
    }
    SalidaGrabada salida;
    const auto dobleClic = [](TfmConsultaCuentas *w, int id) {
        for (QStandardItem *f : filas(w->dxEstado))
            // The row whose "Número" is the document's (100 + its id).
            if (f->index().siblingAtColumn(1).data().toString() == QString::number(100 + id)) {
                const QModelIndex i = f->index();
                w->gridEstado->scrollTo(i);
                const QPoint punto = w->gridEstado->visualRect(i).center();
                QTest::mouseClick(w->gridEstado->viewport(), Qt::LeftButton, {}, punto);
                QTest::mouseDClick(w->gridEstado->viewport(), Qt::LeftButton, {}, punto);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "sin la fila " << id;
    };
    const struct {
        bool cxc;
        int id;
        const char *debe, *noDebe;
    } casos[] = {{true, 4, "HEMOS ACREDITADO A:", "Tornillo Largo"},
                 {true, 5, "B0400000007", "HEMOS ACREDITADO A:"},
                 {false, 6, "HEMOS ACREDITADO A:", "Tornillo Largo"},
                 {false, 7, "RECIBO DE MERCANCIA", "HEMOS ACREDITADO A:"}};
    for (const auto &c : casos) {
        TfmConsultaCuentas *w = c.cxc ? static_cast<TfmConsultaCuentas *>(abrir<TfmConsultaCxc>())
                                      : static_cast<TfmConsultaCuentas *>(abrir<TfmConsultaCxp>());
        ASSERT_TRUE(w);
        w->usarSalida(&salida);
        contacto(w, c.cxc ? "C1" : "S1");
        modo(w->rbBalances);
        salida.hechos.clear();
        salida.texto.clear();
        dobleClic(w, c.id);
        EXPECT_EQ(salida.hechos.size(), 1u) << c.id;
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(c.debe))) << c.id << salida.texto.toStdString();
        EXPECT_FALSE(salida.texto.contains(QString::fromUtf8(c.noDebe))) << c.id;
    }
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Tornillo Largo")));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0);
}

// A statement longer than a page shows the first page under footers that sum every row, the rest
// as the grid is scrolled to its end, and prints whole.
TEST_P(Consulta, ElEstadoLargoSeLeePorPaginasConSusPiesCompletos) {
    const int total = TfmConsultaCuentas::FilasPorPagina + 50;
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                                 "IdCliente, Numero, strNumero, Referencia, Fecha, FechaVencimiento, IdMoneda, Tasa, "
                                 "Monto, TotalDebito, TotalCredito, TotalPagado, Status) WITH RECURSIVE n(i) AS "
                                 "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :t) SELECT 1, 1, i, 4, 'C2', 1000 "
                                 "+ i, 'F', '', :f, :f, 'RD', 1, 100, 0, 0, 0, 'A' FROM n"),
                  {{"t", total}, {"f", QDateTime(QDate::currentDate(), QTime(0, 0))}});
    auto *w = abrir<TfmConsultaCxc>();
    ASSERT_TRUE(w);
    SalidaGrabada salida;
    w->usarSalida(&salida);
    contacto(w, "C2");
    ASSERT_EQ(w->dxEstado->rowCount(), 1);
    QStandardItem *grupo = w->dxEstado->item(0);
    EXPECT_EQ(int(filas(w->dxEstado).size()), TfmConsultaCuentas::FilasPorPagina);
    QStandardItem *pie = grupo->child(grupo->rowCount() - 1);
    ASSERT_TRUE(pie->data(TfmConsultaCuentas::RolPie).toBool());
    EXPECT_EQ(dinero(grupo->child(grupo->rowCount() - 1, TfmConsultaCuentas::cBalance)), Dinero(100 * total));
    EXPECT_EQ(dinero(grupo->child(grupo->rowCount() - 1, TfmConsultaCuentas::cMonto)), Dinero(100 * total));

    // As a person reads on: into the grid, then End until the last document shows.
    const QModelIndex primera = grupo->child(0)->index();
    QTest::mouseClick(w->gridEstado->viewport(), Qt::LeftButton, {}, w->gridEstado->visualRect(primera).center());
    for (int i = 0; i < 3; ++i) {
        pulsar(Qt::Key_End);
        QCoreApplication::processEvents();
    }
    const std::vector<QStandardItem *> todas = filas(w->dxEstado);
    ASSERT_EQ(int(todas.size()), total);
    EXPECT_EQ(todas.back()->index().siblingAtColumn(TfmConsultaCuentas::cNumero).data().toString(),
              QString::number(1000 + total));
    EXPECT_TRUE(grupo->child(grupo->rowCount() - 1)->data(TfmConsultaCuentas::RolPie).toBool());

    // The printed statement has every document, read or not.
    contacto(w, "C2");
    ASSERT_EQ(int(filas(w->dxEstado).size()), TfmConsultaCuentas::FilasPorPagina);
    clic(w->sbEstado);
    EXPECT_EQ(salida.hechos.size(), 1);
    EXPECT_TRUE(salida.texto.contains(QString::number(1000 + total))) << salida.texto.right(300).toStdString();
}

VELMAR_EN_AMBOS_MOTORES(Consulta);

} // namespace

// The bar and the contact's link of both inquiries: "Documento" opens the statement's layout,
// "Panel" shows the grid's group panel, "Mis Favoritos" marks the window under "Consultas"; the
// link opens the catalogue of customers (handed the code shown) or suppliers, and without that
// right says "Acceso negado." and leaves no code behind; the receivables inquiry takes at its
// activation the code the main window holds.
TEST_P(Consulta, LaBarraYElEnlaceDelContactoDeAmbasConsultas) {
    cxc(1, 4, "C1", "RD", 1000, 0, -10);
    cxc(2, 9, "S1", "RD", 500, 0, -10, "Cxp", "IdSuplidor");
    DisenosAbiertos disenos;
    const struct {
        int ventana;
        const char *accion, *codigo, *archivo, *clase;
    } casos[] = {{TfmConsultaCxc::IdVentana, "acVentCliente", "C1", "_fmConsultaCxc_ppEstado.rtm", "TfmCliente"},
                 {TfmConsultaCxp::IdVentana, "acCompSuplidor", "S1", "_fmConsultaCxp_ppEstado.rtm", "TfmSuplidor"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ventana);
        const bool cxc = c.ventana == TfmConsultaCxc::IdVentana;
        // A code held for the receivables inquiry is taken when it is activated.
        principal->CodigoContacto = cxc ? QString::fromLatin1(c.codigo) : QString();
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmConsultaCuentas *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w);
        if (cxc) {
            EXPECT_EQ(w->codigo(), QString::fromLatin1(c.codigo));
            EXPECT_TRUE(principal->CodigoContacto.isEmpty());
            EXPECT_EQ(filas(w->dxEstado).size(), 1u);
        } else {
            contacto(w, c.codigo);
        }
        ASSERT_TRUE(activar(*principal));

        EXPECT_FALSE(w->pnGrupoEstado->isVisible());
        clic(w->dxBarra->widgetForAction(w->dxPanel));
        EXPECT_TRUE(w->pnGrupoEstado->isVisible());
        clic(w->dxBarra->widgetForAction(w->dxPanel));
        EXPECT_FALSE(w->pnGrupoEstado->isVisible());

        disenos.urls.clear();
        clic(w->dxBarra->widgetForAction(w->dxDesigner));
        ASSERT_EQ(disenos.urls.size(), 1);
        EXPECT_TRUE(disenos.urls.front().toLocalFile().endsWith(QString::fromLatin1(c.archivo)))
            << disenos.urls.front().toLocalFile().toStdString();

        QString favorito;
        alDialogo = [&favorito](QDialog &d) {
            if (auto *f = qobject_cast<TfmDlgMisFavoritos *>(&d))
                favorito = f->edIdVentana->text() + u'|' + f->edDescripcion->text();
            return int(QDialog::Rejected);
        };
        clic(w->dxBarra->widgetForAction(w->dxMisFavoritos));
        alDialogo = nullptr;
        EXPECT_EQ(favorito, QString::number(c.ventana) + u'|' + w->windowTitle());

        QAction *catalogo = principal->Accion(QString::fromLatin1(c.accion));
        ASSERT_TRUE(catalogo);
        catalogo->setEnabled(false);
        mensajes.mostrados.clear();
        clic(w->lblContacto);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
        EXPECT_TRUE(principal->CodigoContacto.isEmpty());
        catalogo->setEnabled(true);
        mensajes.mostrados.clear();
        clic(w->lblContacto);
        QCoreApplication::processEvents();
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        QMdiSubWindow *abierta = principal->Area()->activeSubWindow();
        ASSERT_TRUE(abierta);
        EXPECT_EQ(QString::fromLatin1(abierta->widget()->metaObject()->className()),
                  QStringLiteral("velmar::") + QString::fromLatin1(c.clase));
        EXPECT_TRUE(principal->CodigoContacto.isEmpty());
        if (cxc) {
            auto *datos = qobject_cast<TfmDatos *>(abierta->widget());
            ASSERT_TRUE(datos);
            EXPECT_EQ(datos->qrDatos->valor(QStringLiteral("IdCliente")).toString(), QString::fromLatin1(c.codigo));
        }
        abierta->close();
        marco->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Both inquiries load the contact whose key the search hands back, as it stands: "X3 " (Beta, owes
// 999) is not "X3" (Alfa, owes 100), and a lone "X4 " (Gamma) is loaded, not searched again. A code
// typed by hand is still found as before ("X3"), and without case or trailing blanks ("x4").
// The customer window's "Cuentas por Cobrar" hands its own key the same way.
TEST_P(Consulta, ElContactoEsElQueLaBusquedaDevuelveTalCual) {
    contactosConBlancos(vm());
    const std::pair<const char *, int> saldos[] = {{"X3", 100}, {"X3 ", 999}, {"X4 ", 7}};
    int id = 0;
    for (const auto &[codigo, monto] : saldos) {
        cxc(++id, 4, codigo, "RD", monto, 0, 0);
        cxc(++id, 9, codigo, "RD", monto, 0, 0, "Cxp", "IdSuplidor");
    }
    const struct {
        const char *tecleado, *elegido, *codigo, *nombre;
        int saldo;
    } casos[] = {{"X", "Beta", "X3 ", "BETA", 999},
                 {"X", "Gamma", "X4 ", "GAMMA", 7},
                 {"X3", nullptr, "X3", "ALFA", 100},
                 {"x4", nullptr, "X4 ", "GAMMA", 7}};
    for (const bool porCobrar : {true, false}) {
        TfmConsultaCuentas *w = porCobrar ? static_cast<TfmConsultaCuentas *>(abrir<TfmConsultaCxc>())
                                          : static_cast<TfmConsultaCuentas *>(abrir<TfmConsultaCxp>());
        ASSERT_TRUE(w);
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(porCobrar ? "Cxc " : "Cxp ") + c.tecleado + (c.elegido ? c.elegido : ""));
            alDialogo = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
            contacto(w, c.tecleado);
            alDialogo = nullptr;
            EXPECT_EQ(w->codigo(), QString::fromLatin1(c.codigo));
            EXPECT_EQ(w->cmbContactoCodigo->texto(), QString::fromLatin1(c.codigo));
            EXPECT_EQ(w->cmbContactoNombre->texto().toUpper(), QString::fromLatin1(c.nombre));
            const auto f = filas(w->dxEstado);
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(dinero(w->dxEstado->item(0)->child(0, TfmConsultaCuentas::cBalance)), Dinero(c.saldo));
        }
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    principal->CodigoContacto = QStringLiteral("X3 ");
    principal->EjecutarAccion(QStringLiteral("acVentCliente"));
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *cliente = marco ? qobject_cast<TfmCliente *>(marco->widget()) : nullptr;
    ASSERT_TRUE(cliente);
    ASSERT_EQ(cliente->qrDatos->valor(QStringLiteral("IdCliente")).toString(), QStringLiteral("X3 "));
    clic(cliente->BrowseMode->widgetForAction(cliente->dxCuentasPorCobrar));
    QCoreApplication::processEvents();
    marco = principal->Area()->activeSubWindow();
    auto *w = marco ? qobject_cast<TfmConsultaCxc *>(marco->widget()) : nullptr;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->codigo(), QStringLiteral("X3 "));
    EXPECT_EQ(w->cmbContactoNombre->texto(), QStringLiteral("BETA"));
}
