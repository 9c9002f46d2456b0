// The demo database is what a new user first invoices on: right after its creation an invoice
// must find a taxed, stock-keeping product, a customer with a fiscal receipt type, the branch's
// defaults and a fiscal range of each receipt type.
#include "Demostracion.h"
#include "ConDataModule.h"
#include "Contactos.h"
#include "CreadorBaseDatos.h"
#include "MensajesDePrueba.h"
#include "ServicioProductos.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

class Demostracion : public pruebas::ConDataModule {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Vacia; }
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(llenarBaseDatos(vm(), sembrarDemostracion, &error)) << error.toStdString();
        // The session of "Admin", who logs in without a password.
        tdm.Sesion = Sesion{};
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        const QList<QSqlRecord> filas = tdm.qrUsuarioDependencias(1, 1);
        ASSERT_EQ(filas.size(), 1);
        tdm.CargarSesion(filas.first());
    }
    bool existe(const QString &tabla, const QString &columna, const QString &valor) {
        return vm().valor(
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND %2 = :v").arg(tabla, columna),
                       {{"v", valor}})
                   .toInt() == 1;
    }
    std::vector<QSqlRecord> filas(const QString &tabla) {
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT * FROM %1 WHERE IdCompania = 1").arg(tabla));
        std::vector<QSqlRecord> r;
        while (q.next())
            r.push_back(q.record());
        return r;
    }
    // Each switch, number and text a new record gets from its window, as the row holds it (the
    // amounts are the demo's own).
    static void comoNuevo(const QSqlRecord &fila, const Valores &nuevo, const QString &codigo) {
        for (const auto &[columna, valor] : nuevo) {
            const QVariant enFila = fila.value(columna);
            const std::string donde = codigo.toStdString() + " " + columna.toStdString();
            if (valor.isNull()) {
                EXPECT_TRUE(enFila.isNull()) << donde;
            } else if (valor.typeId() == QMetaType::Int) {
                EXPECT_EQ(enFila.toDouble(), double(valor.toInt())) << donde;
            } else if (valor.typeId() == QMetaType::QString) {
                EXPECT_EQ(enFila.toString(), valor.toString()) << donde;
            }
        }
    }
    pruebas::MensajesDePrueba mensajes;
};

TEST_P(Demostracion, LaSucursalTieneItbisTerminoAlmacenClientesYVendedorQueExisten) {
    const Sesion &s = tdm.Sesion;
    EXPECT_EQ(s.pctImpuestoDeVenta, Dinero(18));
    EXPECT_TRUE(existe(QStringLiteral("Terminos"), QStringLiteral("IdTermino"), s.IdTerminoDeVenta));
    EXPECT_TRUE(existe(QStringLiteral("Almacenes"), QStringLiteral("IdAlmacen"), s.IdAlmacen));
    EXPECT_TRUE(existe(QStringLiteral("Vendedores"), QStringLiteral("IdVendedor"), s.IdVendedor));
    EXPECT_TRUE(existe(QStringLiteral("Clientes"), QStringLiteral("IdCliente"), s.IdCliente));
    EXPECT_TRUE(existe(QStringLiteral("Clientes"), QStringLiteral("IdCliente"), s.IdClientePuntoDeVenta));
    // An invoice without a customer of its own falls back to the term "Contado".
    EXPECT_TRUE(existe(QStringLiteral("Terminos"), QStringLiteral("IdTermino"), QStringLiteral("Contado")));
}

TEST_P(Demostracion, ElServicioDeNcfDaNumerosDeLosTipos01Y02) {
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("01")), QStringLiteral("A010010010100000001"));
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("02")), QStringLiteral("A010010010200000001"));
    EXPECT_EQ(tdm.GenerarNCF(QStringLiteral("02")), QStringLiteral("A010010010200000002"));
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(Demostracion, LosProductosSonComoLosDeSuVentanaYSeVendenDelAlmacenDeLaSucursal) {
    const Sesion &s = tdm.Sesion;
    const auto productos = filas(QStringLiteral("Productos"));
    ASSERT_FALSE(productos.empty());
    for (const QSqlRecord &p : productos) {
        const QString id = p.value(QStringLiteral("IdProducto")).toString();
        comoNuevo(p, productos::valoresIniciales(s), id);
        EXPECT_EQ(p.value(QStringLiteral("ConImpuesto")).toInt(), 1) << id.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("ConInventario")).toInt(), 1) << id.toStdString();
        EXPECT_GT(Dinero::desdeVariant(p.value(QStringLiteral("Precio"))), Dinero());
        // What an invoice line joins: the sale unit's conversion and the stock of the warehouse.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Unidad FROM ProductosConversiones WHERE IdCompania = 1 AND "
                                            "IdProducto = :p AND IdProductoUnidad = :u"),
                             {{"p", id}, {"u", p.value(QStringLiteral("IdProductoUnidadDeVenta"))}})
                      .toInt(),
                  1)
            << id.toStdString();
        EXPECT_GT(
            Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE "
                                                           "IdCompania = 1 AND IdAlmacen = :a AND IdProducto = :p"),
                                            {{"a", s.IdAlmacen}, {"p", id}})),
            Dinero())
            << id.toStdString();
    }
}

TEST_P(Demostracion, LosClientesSonComoLosDeSuVentanaYTienenComprobanteFiscal) {
    const Valores nuevo = ReglasContacto(perfilCliente, vm(), tdm.Sesion).valoresIniciales();
    const auto clientes = filas(QStringLiteral("Clientes"));
    ASSERT_GE(clientes.size(), 2u);
    for (const QSqlRecord &c : clientes) {
        const QString id = c.value(QStringLiteral("IdCliente")).toString();
        Valores comoVentana;
        // A customer on credit keeps the term it was given; the rest is what the window sets.
        for (const auto &v : nuevo)
            if (v.first != QLatin1String("IdTermino")) comoVentana.push_back(v);
        comoNuevo(c, comoVentana, id);
        EXPECT_EQ(c.value(QStringLiteral("ConImpuesto")).toInt(), 1) << id.toStdString();
        EXPECT_TRUE(existe(QStringLiteral("Terminos"), QStringLiteral("IdTermino"),
                           c.value(QStringLiteral("IdTermino")).toString()))
            << id.toStdString();
        const QString tipo = c.value(QStringLiteral("TipoCF")).toString();
        EXPECT_TRUE(tipo == QLatin1String("01") || tipo == QLatin1String("02")) << id.toStdString();
        EXPECT_TRUE(existe(QStringLiteral("ncf_TiposCF"), QStringLiteral("TipoCF"), tipo)) << id.toStdString();
    }
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(Demostracion);
