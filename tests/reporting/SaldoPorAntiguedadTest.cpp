// The aging reports of the receivables and of the payables inside the main window, driven with
// keys and clicks: the criteria decide the rows, the caption and the layout; the range pick and
// its cancel; the payables' advances and credit notes.
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DialogoBusqueda.h"
#include "SalidaGrabada.h"
#include "TfmRSaldoPorAntiguedad.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class SaldoPorAntiguedad : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        // The server's date is that of the cases.
        vm().ejecutar(QStringLiteral("DROP VIEW VW_ServidorFecha"));
        vm().ejecutar(vm().motor() == db::Motor::SQLite
                          ? QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT '2007-03-20' AS Fecha, "
                                           "'2007-03-20T09:00:00.000' AS FechaConHora")
                          : QStringLiteral("CREATE VIEW VW_ServidorFecha AS SELECT DATE '2007-03-20' AS Fecha, "
                                           "TIMESTAMP '2007-03-20 09:00:00' AS FechaConHora"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Cuenta1, Telefono1) "
                                     "VALUES (1, 'C001', 'LUNA', '4111', '809')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C002', "
                                     "'SOL')"));
        vm().ejecutar(
            QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre) VALUES (1, 'S1', 'Luz')"));
        // Customer documents: number, type, amount, due date.
        struct Doc {
            const char *cuenta;
            int numero, documento;
            double monto;
            QDate vence;
        };
        const Doc cxc[] = {{"C001", 1, 4, 100, QDate(2007, 3, 10)},
                           {"C001", 2, 4, 200, QDate(2006, 11, 25)},
                           {"C001", 3, 6, 50, QDate(2007, 3, 20)},
                           {"C002", 4, 8, 30, QDate(2007, 3, 20)},
                           {"C002", 5, 4, 70, QDate(2007, 2, 15)}};
        for (const Doc &d : cxc)
            vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                         "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Monto) "
                                         "VALUES (1, 1, :n, :d, :c, :n, :f, :v, 'RD', :m)"),
                          {{"n", d.numero},
                           {"d", d.documento},
                           {"c", QString::fromLatin1(d.cuenta)},
                           {"f", QDateTime(QDate(2006, 11, 1), QTime(0, 0))},
                           {"v", QDateTime(d.vence, QTime(0, 0))},
                           {"m", d.monto}});
        const Doc cxp[] = {{"S1", 1, 9, 100, QDate(2007, 3, 10)},
                           {"S1", 2, 10, 40, QDate(2007, 3, 20)},
                           {"S1", 3, 14, 20, QDate(2007, 3, 20)}};
        for (const Doc &d : cxp)
            vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                         "IdDocumento, IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Monto) "
                                         "VALUES (1, 1, :n, :d, :c, :n, :f, :v, 'RD', :m)"),
                          {{"n", d.numero},
                           {"d", d.documento},
                           {"c", QString::fromLatin1(d.cuenta)},
                           {"f", QDateTime(QDate(2007, 3, 1), QTime(0, 0))},
                           {"v", QDateTime(d.vence, QTime(0, 0))},
                           {"m", d.monto}});
    }
    TfmRSaldoPorAntiguedad *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *v = marco ? qobject_cast<TfmRSaldoPorAntiguedad *>(marco->widget()) : nullptr;
        if (v) v->salida = &salida;
        return v;
    }
    static void escribirEn(QWidget *caja, const QString &texto) {
        reescribir(caja, texto);
        if (texto.isEmpty()) pulsar(Qt::Key_Delete);
        pulsar(Qt::Key_Tab);
    }
    // The rows of the last run: "code amount" for a summary, "number|label" for a detail.
    static QStringList filas(TfmRSaldoPorAntiguedad *v, const char *codigo) {
        QStringList r;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        const bool detalle = f->indice(QStringLiteral("Numero")) >= 0;
        for (bool hay = f->primero(); hay; hay = f->siguiente())
            r << (detalle ? f->valor(f->indice(QStringLiteral("Numero"))).toString() + u'|' +
                                f->valor(f->indice(QLatin1String(codigo))).toString()
                          : f->valor(f->indice(QLatin1String(codigo))).toString() + u' ' +
                                Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("Pendiente")))).aTexto(2) +
                                u' ' + Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("De91a120")))).aTexto(2));
        return r;
    }
    // On its box, as a person clicks it: the rest of a stretched row does not toggle it.
    static void marcarCasilla(QCheckBox *c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); }
    static bool ligado(TfmRSaldoPorAntiguedad *v, const char *nombre) {
        for (const auto &p : v->ultimaConsulta().valores)
            if (p.nombre == QLatin1String(nombre)) return true;
        return false;
    }
    SalidaGrabada salida;
};

struct Criterios {
    bool detalle;
    const char *desde, *hasta, *antiguedad, *avance, *nc;
    QStringList filas;
    const char *titulo, *diseno;
    bool rango;
};

TEST_P(SaldoPorAntiguedad, LosCriteriosDecidenFilasTituloYDisenoEnCxc) {
    const QString luna = QStringLiteral("LUNA C001, Tarjeta 4111, Tel. 809"), sol = QStringLiteral("SOL C002, , ");
    const Criterios casos[] = {
        {false,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {false, "", "", "91-120", "<Todos>", "<Todos>", {"C001 200.00 200.00"}, "", "ppRRep", false},
        {false,
         "",
         "",
         "Otra cosa",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {false, "C002", "C002", "<Todos>", "<Todos>", "<Todos>", {"C002 40.00 0.00"}, "", "ppRRep", true},
        {false,
         "C002",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"1|" + luna, "2|" + luna, "3|" + luna, "5|" + sol, "4|" + sol},
         "",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "Solo avance de efectivo",
         "<Todos>",
         {"3|" + luna},
         "Solo avance de efectivo",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "Solo notas de crédito",
         {"4|" + sol},
         ", Solo notas de crédito",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "Sin avance de efectivo",
         "Sin notas de crédito",
         {"1|" + luna, "2|" + luna, "5|" + sol},
         "Sin avance de efectivo, Sin notas de crédito",
         "ppRRep2",
         false},
        {true, "C001", "C001", "1-30", "<Todos>", "<Todos>", {"1|LUNA C001, Tel. 809"}, "", "ppRRep2", true},
    };
    auto *v = abrir(1103);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad Cxc");
    EXPECT_TRUE(v->ckDetalle->isChecked());
    for (const Criterios &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.detalle << " " << c.desde << "-" << c.hasta << " " << c.antiguedad << " "
                                          << c.avance << " " << c.nc);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        escribirEn(v->cmbDesde->editor(), QString::fromUtf8(c.desde));
        escribirEn(v->cmbHasta->editor(), QString::fromUtf8(c.hasta));
        escribirEn(v->cmbAntiguedad->lineEdit(), QString::fromUtf8(c.antiguedad));
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(filas(v, c.detalle ? "Cliente" : "IdCliente"), c.filas);
        EXPECT_EQ(v->etiqueta(c.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo")),
                  QString::fromUtf8(c.titulo));
        EXPECT_EQ(ligado(v, "pDesde"), c.rango);
        EXPECT_EQ(salida.hechos.value(salida.hechos.size() - 1), "vista Reporte - Saldo por Antiguedad Cxc");
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXC - SALDO POR ANTIGUEDAD DETALLADO")
                                                    : QStringLiteral("CXC - REPORTE DE SALDO POR ANTIGUEDAD")))
            << c.diseno;
    }
}

TEST_P(SaldoPorAntiguedad, EnCxpElAvanceEsElPagoYLaNotaEsLaDeSuplidor) {
    const QString luz = QStringLiteral("Luz S1, , ");
    const Criterios casos[] = {
        {true,
         "",
         "",
         "<Todos>",
         "Solo avance de efectivo",
         "<Todos>",
         {"2|" + luz},
         "Solo avance de efectivo",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "Solo notas de crédito",
         {"3|" + luz},
         ", Solo notas de crédito",
         "ppRRep2",
         false},
        {false, "S1", "S1", "<Todos>", "<Todos>", "<Todos>", {"S1 40.00 0.00"}, "", "ppRRep", true},
    };
    auto *v = abrir(1001);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad Cxp");
    EXPECT_TRUE(v->vistaNoModal);
    for (const Criterios &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.detalle << " " << c.avance << " " << c.nc);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        escribirEn(v->cmbDesde->editor(), QString::fromUtf8(c.desde));
        escribirEn(v->cmbHasta->editor(), QString::fromUtf8(c.hasta));
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(filas(v, c.detalle ? "Suplidor" : "IdSuplidor"), c.filas);
        EXPECT_EQ(v->etiqueta(c.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo")),
                  QString::fromUtf8(c.titulo));
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXP - SALDO POR ANTIGUEDAD DETALLADO")
                                                    : QStringLiteral("CXP - REPORTE DE SALDO POR ANTIGUEDAD")));
    }
}

TEST_P(SaldoPorAntiguedad, CancelarLaBusquedaDeHastaVaciaAmbasCajas) {
    bool aceptar = true;
    alDialogo = [&](QDialog &d) {
        return dirigirDialogo(d, [&](QDialog &x) {
            auto *busqueda = qobject_cast<DialogoBusqueda *>(&x);
            if (busqueda && aceptar)
                QTest::keyClick(busqueda->txtBuscar, Qt::Key_Return);
            else
                x.reject();
        });
    };
    auto *v = abrir(1103);
    ASSERT_TRUE(v);
    escribirEn(v->cmbDesde->editor(), QStringLiteral("C00"));
    clic(v->cmbDesde->boton());
    EXPECT_EQ(v->cmbDesde->texto(), "C001");
    escribirEn(v->cmbHasta->editor(), QStringLiteral("S"));
    clic(v->cmbHasta->boton());
    EXPECT_EQ(v->cmbHasta->texto(), "C002");
    aceptar = false;
    clic(v->cmbHasta->boton());
    EXPECT_EQ(v->cmbDesde->texto(), "");
    EXPECT_EQ(v->cmbHasta->texto(), "");
}

VELMAR_EN_AMBOS_MOTORES(SaldoPorAntiguedad);

} // namespace
