// The posting dialog opened by the dispatcher and driven by keys and clicks: its proposed dates,
// the types of the chosen branch, "Invertir", a run whose second type fails (the first stays
// posted, the third never runs) and a full run, after which a posted receipt cannot be edited.
// And the chart of accounts.
#include "TfmContabilidad.h"
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "ComoPersona.h"
#include "TfmReciboDeIngreso.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Contabilidad : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        crearSucursal(1, 2, QStringLiteral("Norte"));
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET EsContable = CASE WHEN IdDocumento IN (4, 6, 7) THEN 1 "
                                     "ELSE 0 END"));
        vm().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, "
                                     "DocumentoNC, EsContable) VALUES (1, 2, 8, 'Nota de Crédito', 'NC', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Colmado Ñandú')"));
        const QDate hoy = tdm.FechaServidor();
        // One document of each type today, and a receipt of last month.
        int id = 0;
        for (const auto &[documento, fecha] : {std::pair{4, hoy}, std::pair{6, hoy}, std::pair{7, hoy},
                                               std::pair{6, QDate(hoy.year(), hoy.month(), 1).addDays(-1)}})
            vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                         "IdDocumento, IdCliente, Numero, Fecha, IdMoneda, Tasa, Monto, TotalDebito, "
                                         "TotalCredito, TotalPagado, Status, Posteado) VALUES (1, 1, :id, :d, 'C1', "
                                         ":n, :f, 'RD', 1, 100, 0, 0, 0, 'A', 0)"),
                          {{"id", ++id}, {"d", documento}, {"n", id}, {"f", fecha.startOfDay()}});
    }
    // Posted rows of a type, today's and last month's.
    int posteados(int documento) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = :d AND Posteado = 1"),
                   {{"d", documento}})
            .toInt();
    }
    static Qt::CheckState marca(TfmDlgContabilizar &d, int fila) {
        return d.dxDocumentos->item(fila, TfmDlgContabilizar::cContabilizar)->checkState();
    }
    // The tick of a row turned by a click on it.
    static void marcar(TfmDlgContabilizar &d, int fila) {
        clicEnCelda(*d.gridDocumentos, fila, TfmDlgContabilizar::cContabilizar);
        QCoreApplication::processEvents();
    }
};

TEST_P(Contabilidad, ElSegundoTipoFallaSoloSuTransaccionSeDeshaceYElTerceroNoCorre) {
    const QDate hoy = tdm.FechaServidor();
    bool visto = false;
    alDialogo = [&](QDialog &dialogo) {
        auto *d = qobject_cast<TfmDlgContabilizar *>(&dialogo);
        if (!d) return int(QDialog::Rejected);
        visto = true;
        d->show();
        EXPECT_TRUE(activar(*d));
        EXPECT_EQ(d->cmbDesde->date(), QDate(hoy.year(), hoy.month(), 1));
        EXPECT_EQ(d->cmbHasta->date(), hoy);
        EXPECT_EQ(d->dxDocumentos->rowCount(), 0);

        // Another branch's list gives way to the chosen one's, unticked.
        elegirEnLista(*d, d->cmbSucursal, QStringLiteral("Norte"));
        EXPECT_EQ(d->dxDocumentos->rowCount(), 1);
        marcar(*d, 0);
        EXPECT_EQ(marca(*d, 0), Qt::Checked);
        elegirEnLista(*d, d->cmbSucursal, d->cmbSucursal->itemText(d->cmbSucursal->findData(1)));
        EXPECT_EQ(d->dxDocumentos->rowCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(marca(*d, i), Qt::Unchecked) << i;

        // "Invertir" ticks the others and unticks the one ticked.
        marcar(*d, 1);
        clic(d->sbInvertir);
        EXPECT_EQ(marca(*d, 0), Qt::Checked);
        EXPECT_EQ(marca(*d, 1), Qt::Unchecked);
        EXPECT_EQ(marca(*d, 2), Qt::Checked);
        marcar(*d, 1);

        // The second type fails after writing: only its transaction is undone.
        const TfmDlgContabilizar::Contabilizar real = d->contabilizar;
        std::vector<int> corridos;
        d->contabilizar = [&](db::Conexion &c, int compania, int sucursal, int documento, const QDate &desde,
                              const QDate &hasta, const QString &usuario) {
            corridos.push_back(documento);
            real(c, compania, sucursal, documento, desde, hasta, usuario);
            if (documento == 6) throw std::runtime_error("falla el servidor");
        };
        clic(d->sbProcesar);
        EXPECT_EQ(corridos, (std::vector<int>{4, 6}));
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El proceso no terminó satisfactoriamente.")});
        EXPECT_EQ(mensajes.mostrados.back().tipo, TipoMensaje::Advertencia);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(posteados(4), 1);
        EXPECT_EQ(posteados(6), 0);
        EXPECT_EQ(posteados(7), 0);

        // Again with every tick as it was and nothing failing: all posted, the dialog closes.
        d->contabilizar = real;
        mensajes.mostrados.clear();
        clic(d->sbProcesar);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El procesos terminó satisfactoriamente!")});
        EXPECT_EQ(d->result(), int(QDialog::Accepted));
        d->hide();
        return d->result();
    };
    principal->AbrirVentana(TfmDlgContabilizar::IdVentana);
    ASSERT_TRUE(visto);
    EXPECT_EQ(posteados(4), 1);
    EXPECT_EQ(posteados(6), 1); // last month's receipt is out of the range
    EXPECT_EQ(posteados(7), 1);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Posteado FROM CxcTransacciones WHERE IdCxcTransaccion = 4")).toInt(),
              0);

    // A posted receipt can no longer be edited.
    principal->AbrirVentana(TfmReciboDeIngreso::IdVentana);
    QCoreApplication::processEvents();
    auto *recibo = qobject_cast<TfmReciboDeIngreso *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(recibo);
    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("2"));
    ASSERT_TRUE(activar(*principal));
    QTest::mouseClick(recibo->dxReferencia, Qt::LeftButton);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
}

// The chart of accounts lists the company's accounts with their balances, read once.
TEST_P(Contabilidad, ElCatalogoListaLasCuentasDeLaCompania) {
    vm().ejecutar(QStringLiteral("INSERT INTO CuentasCatalogo (IdCompania, Grupo, IdCuenta, CuentaNombreFormat, "
                                 "BalanceActual) VALUES (1, 'Activos', '1101', 'Caja', 1234.5), (1, 'Pasivos', "
                                 "'2101', 'Proveedores', -20), (2, 'Activos', '1101', 'Caja Dos', 9)"));
    principal->AbrirVentana(TfmConsultaContable::IdVentana);
    QCoreApplication::processEvents();
    auto *w = qobject_cast<TfmConsultaContable *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    ASSERT_EQ(w->dxCuentas->rowCount(), 2);
    const QStringList titulos{"Grupo", "Cuenta", "Nombre", "Balance"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w->dxCuentas->headerData(i, Qt::Horizontal).toString(), titulos[i]);
    EXPECT_EQ(w->dxCuentas->item(0, 2)->text(), QStringLiteral("Caja"));
    EXPECT_EQ(w->dxCuentas->item(0, 3)->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(w->dxCuentas->item(1, 3)->text(), QStringLiteral("-20.00"));
    vm().ejecutar(QStringLiteral("UPDATE CuentasCatalogo SET BalanceActual = 0"));
    EXPECT_EQ(w->dxCuentas->item(0, 3)->text(), QStringLiteral("1,234.50"));
}

VELMAR_EN_AMBOS_MOTORES(Contabilidad);

} // namespace
