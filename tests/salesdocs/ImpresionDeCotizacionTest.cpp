// The quotation's print data and its way out through the output service, over quotations written
// as the save leaves them: the printed price and tax of each kind of line, the customer's RNC
// title, the void mark, the study's data set, the copies by slot and the print log.
#include "ImpresionDeCotizacion.h"
#include "../core/ConDataModule.h"
#include "SalidaGrabada.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Checks what a saved quotation looks like on paper without going through the save: cotizacion
// writes the customer, header and lines straight into the tables. ImpresionDeCotizacion then turns
// them into print rows with leer and into the study's data set with otros. Where the way out
// matters, SalidaDeDocumento prints through a SalidaGrabada, which records the actions and the
// text in place of a real output. Each test must seed its quotation before reading or printing it.
class ImpresionCotizacion : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // Returning or skipping inside the base SetUp does not stop this one, so it has to look
        // for itself before it uses the database.
        if (IsSkipped() || HasFatalFailure()) return;
        // The print log is expected to carry this user, so it must be set before anything is
        // printed.
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        // The sale names differ from the names written on the lines, so a printed "P1 nombre"
        // shows that the line's own text was used.
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                                     "'Lampara LED'), (1, 'P2', 'Nevera')"));
    }
    // A saved quotation of customer `cliente` (RNC and identification as given), its lines as
    // (product, quantity, stored price, stored tax, taxed, tax included).
    struct Linea {
        const char *producto;
        int cantidad;
        // Amounts are given as text, so no binary rounding gets in before the database stores
        // them.
        const char *valor, *impuesto;
        // Two separate facts: whether the line charges tax, and whether its price already contains
        // it. The false and true pair is the case where the tax has to be split out of the price.
        bool conImpuesto, incluido;
    };
    void cotizacion(int idOrden, const char *rnc, const char *identificacion, const char *status,
                    const std::vector<Linea> &lineas) {
        // The customer id follows the order id, so each idOrden can be used once per test; a
        // second use would repeat the customer as well as the order.
        const QString cliente = QStringLiteral("C%1").arg(idOrden);
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC, Identificacion) "
                                     "VALUES (1, :c, 'Colmado Ñandú', :r, :i)"),
                      {{"c", cliente},
                       {"r", rnc ? QVariant(QString::fromLatin1(rnc)) : QVariant()},
                       {"i", identificacion ? QVariant(QString::fromLatin1(identificacion)) : QVariant()}});
        // Number and text follow the id: order 1 becomes 31 and COT-00031. The total of 236 and
        // the 18 % are the same whatever lines are passed, so do not expect the header to add up.
        vm().ejecutar(
            QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, "
                           "Tasa, Fecha, Numero, strNumero, Version, IdContacto, ContactoNombre, pctImpuesto, "
                           "TotalGeneral, Status) VALUES (1, 1, 16, :o, 'RD', 1, :f, :n, :sn, 1, :c, "
                           "'Colmado Ñandú', 18, 236, :s)"),
            {{"o", idOrden},
             {"n", 30 + idOrden},
             {"sn", QStringLiteral("COT-%1").arg(30 + idOrden, 5, 10, QLatin1Char('0'))},
             {"f", QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
             {"c", cliente},
             {"s", QString::fromLatin1(status)}});
        // Line ids are the order id times ten plus the position: 11 and 12 for order 1, 21 for
        // order 2. They stay apart between orders for up to nine lines each.
        int n = 0;
        for (const Linea &l : lineas)
            vm().ejecutar(
                QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                               "IdOrdenDetalle, IdProducto, ProductoNombre, Cantidad, Unidad, IdProductoUnidad, Valor, "
                               "Impuesto, Total, ConImpuesto, ConImpuestoIncluido) VALUES (1, 1, 16, :o, :l, :p, :p2, "
                               ":q, 1, 'Unidad', :v, :i, :t, :ci, :inc)"),
                {{"o", idOrden},
                 {"l", idOrden * 10 + ++n},
                 {"p", QString::fromLatin1(l.producto)},
                 {"p2", QString::fromLatin1(l.producto) + QStringLiteral(" nombre")},
                 {"q", l.cantidad},
                 {"v", QString::fromLatin1(l.valor)},
                 {"i", QString::fromLatin1(l.impuesto)},
                 {"t", QString::fromLatin1(l.valor)},
                 {"ci", l.conImpuesto},
                 {"inc", l.incluido}});
    }
    // Reads the row the cursor stands on, so primero or siguiente must have succeeded before. The
    // name has to match a column exactly, as a missing one gives index -1.
    QString columna(const FilasEnMemoria &f, const char *campo) {
        return f.valor(int(f.campos().indexOf(QLatin1String(campo)))).toString();
    }
    // Formats to two decimals, so that 100 and 100.00 compare equal whichever way the backend
    // returned the amount.
    QString dinero(const FilasEnMemoria &f, const char *campo) {
        return Dinero::desdeVariant(f.valor(int(f.campos().indexOf(QLatin1String(campo))))).aTexto(2);
    }
};
VELMAR_EN_AMBOS_MOTORES(ImpresionCotizacion);

} // namespace

// A line whose price includes a tax it does not charge prints split out of it by the document's
// percentage; a taxed line prints as stored.
TEST_P(ImpresionCotizacion, ElPrecioYElImpuestoImpresosDeCadaClaseDeLinea) {
    // First line: 118 includes 18 %, so the price prints as 118 / 1.18 = 100, the tax as 18 x 2 =
    // 36 and the amount as 2 x 100 = 200. Second line: the stored 54 is 18 % of 3 x 100 and prints
    // untouched.
    cotizacion(1, nullptr, nullptr, "A",
               {
                   {"P1", 2, "118", "0", false, true},
                   {"P2", 3, "100", "54", true, false},
               });
    ImpresionDeCotizacion datos(vm(), tdm.Sesion);
    const auto filas = datos.leer(16, 1);
    // List equality covers the order of the columns as well as their names.
    ASSERT_EQ(filas->campos(), ImpresionDeCotizacion::columnas());
    struct Caso {
        const char *valor, *valor2, *impuesto, *importe, *eNombre, *marca;
    };
    // Valor2 keeps the stored price, 118.00, beside the split one. The name starts with "E " on
    // the line that charges no tax and with two spaces on the taxed one, which also gets the
    // asterisk. An empty marca means that column is not checked for that row.
    const Caso casos[] = {{"100.00", "118.00", "36.00", "200.00", "E P1 nombre", ""},
                          {"100.00", "100.00", "54.00", "300.00", "  P2 nombre", "P2 nombre *"}};
    ASSERT_TRUE(filas->primero());
    bool primera = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.eNombre);
        // exchange returns the old value, so the first pass stays on the row primero already
        // reached and later passes advance. Calling siguiente on the first pass would skip a line.
        if (!std::exchange(primera, false)) { ASSERT_TRUE(filas->siguiente()); }
        EXPECT_EQ(dinero(*filas, "Valor"), QLatin1String(c.valor));
        EXPECT_EQ(dinero(*filas, "Valor2"), QLatin1String(c.valor2));
        EXPECT_EQ(dinero(*filas, "Impuesto"), QLatin1String(c.impuesto));
        EXPECT_EQ(dinero(*filas, "Importe"), QLatin1String(c.importe));
        EXPECT_EQ(columna(*filas, "EProductoNombre"), QString::fromUtf8(c.eNombre));
        if (*c.marca) { EXPECT_EQ(columna(*filas, "ProductoNombre_ConImpuesto"), QString::fromUtf8(c.marca)); }
        EXPECT_EQ(columna(*filas, "Numero"), QStringLiteral("COT-00031"));
        // The same figure on both rows: it agrees with the header's 236, not with the 200 + 300 of
        // the printed amounts.
        EXPECT_EQ(dinero(*filas, "SubTotal"), QStringLiteral("236.00"));
    }
    EXPECT_FALSE(filas->siguiente());
}

TEST_P(ImpresionCotizacion, ElRncDelClienteLlevaSuTituloYLaNulaSuMarca) {
    struct Caso {
        const char *rnc, *identificacion, *status, *titulo, *estado;
    };
    // The eleven-digit numbers get the title CEDULA and the nine-digit one RNC, even though both
    // come from the RNC field. Without an RNC, the customer's identification is printed in its
    // place. The last case repeats the second with status N, so the void mark is the one
    // difference.
    const Caso casos[] = {{"001-1234567-8", nullptr, "A", "CEDULA: 001-1234567-8", ""},
                          {"101-12345-6", nullptr, "A", "RNC: 101-12345-6", ""},
                          {nullptr, "402-0000000-1", "A", "CEDULA: 402-0000000-1", ""},
                          {"101-12345-6", nullptr, "N", "RNC: 101-12345-6", "NULO"}};
    int id = 0;
    for (const Caso &c : casos) {
        // The id is advanced inside the trace, so this line must stay ahead of the ones that use
        // it. It gives each case its own quotation and customer.
        SCOPED_TRACE(std::to_string(++id));
        cotizacion(id, c.rnc, c.identificacion, c.status, {{"P1", 1, "10", "0", false, false}});
        ImpresionDeCotizacion datos(vm(), tdm.Sesion);
        SalidaGrabada grabada;
        SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmCotizacion"), &grabada);
        ASSERT_TRUE(salida.Imprimir(16, id, QStringLiteral("COTIZACION")));
        // No copy slots are defined in this test, and the one action recorded is a preview under
        // the title passed in.
        EXPECT_EQ(grabada.hechos, QStringList{"vista COTIZACION"});
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(c.titulo))) << grabada.texto.toStdString();
        // Compared both ways: the mark must be in the text of the voided quotation and missing
        // from the active ones.
        EXPECT_EQ(grabada.texto.contains(QStringLiteral("NULO")), *c.estado != 0);
        const auto filas = datos.leer(16, id);
        ASSERT_TRUE(filas->primero());
        EXPECT_EQ(columna(*filas, "ContactoRNC_ConTitulo"), QString::fromUtf8(c.titulo));
        // The print row does not pass on the stored letter: A becomes an empty text and N becomes
        // NULO.
        EXPECT_EQ(columna(*filas, "Status"), QLatin1String(c.estado));
    }
}

// Slots "Documentos" x2 and "Impresora 1" x1: three copies in IdImpresion order and one log row.
TEST_P(ImpresionCotizacion, LasCopiasPorRanuraYUnaSolaFilaEnLaBitacora) {
    cotizacion(1, nullptr, nullptr, "A", {{"P1", 1, "10", "0", false, false}});
    // The third slot belongs to document 4. Were it not filtered out, a third action with x5 would
    // be recorded.
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 16, 'Original', 'Documentos', 2), "
                                 "(1, 1, 2, 16, 'Copia', 'Impresora 1', 1), (1, 1, 3, 4, 'Factura', 'Reportes', 5)"));
    // Slots name a printer by its role, such as "Documentos"; these settings tie the role to a
    // printer of the workstation.
    tdm.ImpresoraDocumentos = QStringLiteral("HP");
    tdm.ImpresoraImpresora1 = QStringLiteral("Etiquetas");
    // A printer the workstation does not have prints on its default one.
    ImpresionDeCotizacion datos(vm(), tdm.Sesion);
    SalidaGrabada grabada;
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmCotizacion"), &grabada)
                    .Imprimir(16, 1, QStringLiteral("COTIZACION")));
    // Two actions for three copies: each slot is sent once with its count. The size is asserted
    // because the next lines index the list. Only the endings are compared, as the printer
    // actually used depends on the machine.
    ASSERT_EQ(grabada.hechos.size(), 2);
    EXPECT_TRUE(grabada.hechos[0].endsWith(QStringLiteral(" x2"))) << grabada.hechos[0].toStdString();
    EXPECT_TRUE(grabada.hechos[1].endsWith(QStringLiteral(" x1"))) << grabada.hechos[1].toStdString();
    // One row for the whole print, not one per copy or slot. IdTransaccion is the order id.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 16 AND IdTransaccion = 1 "
                                        "AND Usuario = 'Admin'"))
                  .toInt(),
              1);
}

// The study's data set holds the header's results only when a distributor was chosen.
TEST_P(ImpresionCotizacion, ElEstudioDeConsumoSoloConDistribuidor) {
    cotizacion(1, nullptr, nullptr, "A", {{"P1", 1, "10", "0", false, false}});
    cotizacion(2, nullptr, nullptr, "A", {{"P1", 1, "10", "0", false, false}});
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET Distribuidor = 'EDESUR', Tarifa = 'BTS1', TotalPotenciaEF = 54, "
                                 "RecuperacionEF = 'En 12 mes(es)' WHERE IdOrden = 1"));
    // Order 2 has a tariff but an empty distributor, so a tariff alone must not bring out the
    // study.
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET Distribuidor = '', Tarifa = 'BTS1' WHERE IdOrden = 2"));
    ImpresionDeCotizacion datos(vm(), tdm.Sesion);
    for (const auto &[id, filasEsperadas] : {std::pair{1, 1}, std::pair{2, 0}}) {
        auto otros = datos.otros(16, id);
        // The data set is there in both cases, under the same name; without a distributor it
        // simply has no rows, and a report can still look it up.
        ASSERT_EQ(otros.size(), 1u);
        EXPECT_EQ(otros[0].first, QStringLiteral("plRConsumo"));
        FilasEnMemoria &f = *otros[0].second;
        EXPECT_EQ(f.primero(), filasEsperadas == 1);
        // Without a row there is nothing for columna and dinero to read, so the values are checked
        // for order 1 alone.
        if (filasEsperadas == 1) {
            EXPECT_EQ(columna(f, "Distribuidor"), QStringLiteral("EDESUR"));
            EXPECT_EQ(dinero(f, "TotalPotenciaEF"), QStringLiteral("54.00"));
            EXPECT_EQ(columna(f, "RecuperacionEF"), QStringLiteral("En 12 mes(es)"));
        }
    }
}
