// The purchase order's print data over orders written as the save leaves them: the columns
// computed for each line, the supplier's and the shipper's texts, the company-wide stock, the sort
// of each layout, the void mark and the count sheet that always goes to the preview.
#include "ImpresionDeOrden.h"
#include "../core/ConDataModule.h"
#include "SalidaGrabada.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// SetUp() lays down the supplier, shipper, product and stock rows, and orden() puts one order with
// its lines on top of them. Each test then builds an ImpresionDeOrden and reads its rows by field
// name, or hands it to SalidaDeDocumento and looks at the recorded output. The expected texts and
// figures are worked from these rows, so a change here can reach all three tests.
class ImpresionOrden : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before vm() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        // The weights are in KG, LBS and OZ, one for each branch of the conversion to pounds. Only
        // P1 has a supplier's code and a location, and its 100 in company 2 must stay out of the
        // stock sum.
        const char *sql[] = {
            "INSERT INTO Paises (IdPais, PaisNombre) VALUES (901, 'Republica Dominicana')",
            "INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (901, 1, 'Santiago')",
            "INSERT INTO Ciudades (IdPais, IdEstado, IdCiudad, CiudadNombre) VALUES (901, 1, 1, 'Santiago de los "
            "Caballeros')",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, ContactoNombre, Email, "
            "Telefono1, EsEmbarcador) VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'Juan Perez', 'compras@s1.do', "
            "'809-555-0101', 0), (1, 'E1', 'Transporte Caribe', 'LOCAL', 'Ana Gil', NULL, '809-555-0202', 1)",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Peso, PesoUnidad, IdProductoSuplidor, "
            "Ubicacion) VALUES (1, 'P1', 'Cemento', 1, 'KG', 'CEM-9', 'A-1'), (1, 'P2', 'Arena', 2, 'LBS', NULL, "
            "NULL), (1, 'P3', 'Varilla', 5, 'OZ', NULL, NULL), (1, 'P4', 'Sin pedir', 0, NULL, NULL, NULL)",
            // P1's stock in two warehouses and in another company; P4 is not on the order.
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) VALUES (1, '01', "
            "'P1', 7), (1, '02', 'P1', 5), (2, '01', 'P1', 100), (1, '01', 'P4', 9)",
        };
        // Run in the order listed, which puts a country before its state and city, and the
        // products before their stock.
        for (const char *s : sql)
            vm().ejecutar(QString::fromUtf8(s));
    }
    // `fob` fills FOB, Valor and Total alike, and `cliente` gives both the customer's code and the
    // name, so C1 becomes "Cliente C1".
    struct Linea {
        const char *producto, *nombre, *cliente;
        int cantidad;
        const char *fob, *impuesto;
        bool conImpuesto;
    };
    // Order OC-000057 of S1 (street and geography on the order), shipped by E1.
    void orden(int idOrden, const char *status, const std::vector<Linea> &lineas) {
        // The blanks around the street and the telephone must not reach the printed texts. The
        // shipper gets a mobile number but no telephone, state or city, so its texts show what
        // happens to missing parts.
        vm().ejecutar(
            QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, Fecha, "
                           "Numero, strNumero, IdContacto, ContactoNombre, ContactoDireccion, ContactoIdPais, "
                           "ContactoIdEstado, ContactoIdCiudad, ContactoTelefono1, ContactoFax, pctImpuesto, "
                           "TotalGeneral, Status, EIdContacto, EContactoNombre, EContactoDireccion, EContactoIdPais, "
                           "EContactoCelular) VALUES (1, 1, 11, :o, 'RD', 1, :f, 57, 'OC-000057', 'S1', 'Ferreteria "
                           "Local', 'Calle 5  ', 901, 1, 1, ' 809-555-0101 ', '809-555-0109', 18, 236, :s, 'E1', "
                           "'Transporte Caribe', 'Muelle 3', 901, '829-555-0303')"),
            {{"o", idOrden}, {"f", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}, {"s", QString::fromLatin1(status)}});
        // Line ids are built from the order's: order 1 gets 11, 12 and 13. They stay apart from
        // those of order 2 up to ten lines, as an eleventh would be 21.
        int n = 0;
        for (const Linea &l : lineas)
            vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                         "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                         "IdProductoUnidad, FOB, Valor, Impuesto, Total, ConImpuesto, IdContacto, "
                                         "ContactoNombre) VALUES (1, 1, 11, :o, :l, '01', :p, :n, :q, 1, 'Unidad', "
                                         ":fob, :fob2, :i, :t, :ci, :c, :cn)"),
                          {{"o", idOrden},
                           {"l", idOrden * 10 + ++n},
                           {"p", QString::fromLatin1(l.producto)},
                           {"n", QString::fromLatin1(l.nombre)},
                           {"q", l.cantidad},
                           {"fob", QString::fromLatin1(l.fob)},
                           {"fob2", QString::fromLatin1(l.fob)},
                           {"i", QString::fromLatin1(l.impuesto)},
                           {"t", QString::fromLatin1(l.fob)},
                           {"ci", l.conImpuesto},
                           {"c", QString::fromLatin1(l.cliente)},
                           {"cn", QStringLiteral("Cliente ") + QString::fromLatin1(l.cliente)}});
    }
    // Finds the field by its name in campos(), so the checks do not depend on column positions,
    // and reads the row the cursor stands on. A name that is not there is reported.
    static QVariant columna(const FilasEnMemoria &f, const char *campo) {
        const qsizetype i = f.campos().indexOf(QLatin1String(campo));
        EXPECT_GE(i, 0) << campo;
        return f.valor(int(i));
    }
    static QString texto(const FilasEnMemoria &f, const char *campo) { return columna(f, campo).toString(); }
    // Goes through Dinero so that a figure is compared as text with fixed decimals, whatever
    // numeric type the query returned: 12 reads "12.00".
    static QString cifra(const FilasEnMemoria &f, const char *campo, int decimales = 2) {
        return Dinero::desdeVariant(columna(f, campo)).aTexto(decimales);
    }
    // Entered in an order that is neither by name (P2, P1, P3) nor by customer and name (P2, P3,
    // P1), so a missing sort shows. P1 is the one taxed line and the only one of customer C2.
    const std::vector<Linea> lineas{{"P1", "Cemento gris", "C2", 2, "10", "3.60", true},
                                    {"P2", "Arena fina", "C1", 3, "5", "0", false},
                                    {"P3", "Varilla 3/8", "C1", 1, "8", "0", false}};
};
VELMAR_EN_AMBOS_MOTORES(ImpresionOrden);

} // namespace

// 2 units of 1 KG weigh 4.4092 pounds (by 0.4536); LBS as they are; any other unit 0. The stock is
// the company's over all its warehouses; the markers, the amount at FOB and the order's texts.
TEST_P(ImpresionOrden, LasColumnasCalculadasDeCadaLinea) {
    orden(1, "A", lineas);
    ImpresionDeOrden datos(vm(), tdm.Sesion, ImpresionDeOrden::Formato::PorProducto);
    const auto filas = datos.leer(11, 1);
    ASSERT_EQ(filas->campos(), ImpresionDeOrden::columnas());
    // Importe is quantity by FOB, 2 x 10 = 20.00 for P1, and not the stored Total, which orden()
    // sets to 10. An untaxed line has "E " before its name and a taxed one two blanks instead,
    // while the asterisk marks the taxed one. P1's stock is 7 + 5 = 12, without the 100 of company
    // 2.
    struct Caso {
        const char *producto, *libras, *importe, *existencia, *eNombre, *eConImpuesto, *conMarca, *marca,
            *nombreYCodigo;
    };
    // Sorted by name: Arena, Cemento, Varilla.
    const Caso casos[] = {
        {"P2", "6.0000", "15.00", "0.00", "E Arena fina", "E ", "Arena fina", "", "Arena fina P2"},
        {"P1", "4.4092", "20.00", "12.00", "  Cemento gris", "", "Cemento gris *", "*", "Cemento gris P1"},
        {"P3", "0.0000", "8.00", "0.00", "E Varilla 3/8", "E ", "Varilla 3/8", "", "Varilla 3/8 P3"},
    };
    ASSERT_TRUE(filas->primero());
    bool primera = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.producto);
        // primero() already stands on the first row, so the first pass must not move on; each
        // later one advances once.
        if (!std::exchange(primera, false)) { ASSERT_TRUE(filas->siguiente()); }
        EXPECT_EQ(texto(*filas, "IdProducto"), QLatin1String(c.producto));
        EXPECT_EQ(cifra(*filas, "Libras", 4), QLatin1String(c.libras));
        EXPECT_EQ(cifra(*filas, "Importe"), QLatin1String(c.importe));
        EXPECT_EQ(cifra(*filas, "Existencia"), QLatin1String(c.existencia));
        EXPECT_EQ(texto(*filas, "EProductoNombre"), QLatin1String(c.eNombre));
        EXPECT_EQ(texto(*filas, "EConImpuesto"), QLatin1String(c.eConImpuesto));
        EXPECT_EQ(texto(*filas, "ProductoNombre_ConImpuesto"), QLatin1String(c.conMarca));
        EXPECT_EQ(texto(*filas, "AConImpuesto"), QLatin1String(c.marca));
        EXPECT_EQ(texto(*filas, "ProductoNombreYCodigo"), QLatin1String(c.nombreYCodigo));
        EXPECT_EQ(texto(*filas, "Numero"), QStringLiteral("OC-000057"));
        // Status "A" prints as nothing; the void test below looks for "NULO" on an order with "N".
        EXPECT_EQ(texto(*filas, "Status"), QString());
        // The parts are trimmed before they are joined, so the blanks stored after "Calle 5" do
        // not show before the comma.
        EXPECT_EQ(texto(*filas, "DireccionComercial"),
                  QStringLiteral("Calle 5, Santiago de los Caballeros, Santiago, Republica Dominicana"));
        EXPECT_EQ(texto(*filas, "ContactoComercial"), QStringLiteral("Tel. 809-555-0101, Fax 809-555-0109"));
        // The missing state and city leave no empty places between the commas.
        EXPECT_EQ(texto(*filas, "EDireccionComercial"), QStringLiteral("Muelle 3, Republica Dominicana"));
        // With no telephone on the order, the text begins at the comma that would follow it.
        EXPECT_EQ(texto(*filas, "EContactoComercial"), QStringLiteral(", Celular 829-555-0303"));
        // This name and the shipper's name and telephone below come from the Suplidores rows, as
        // orden() writes none of them on the order.
        EXPECT_EQ(texto(*filas, "ContactoNombre1"), QStringLiteral("Juan Perez"));
        EXPECT_EQ(texto(*filas, "EContactoNombre1"), QStringLiteral("Ana Gil"));
        EXPECT_EQ(texto(*filas, "EContactoTelefono1"), QStringLiteral("809-555-0202"));
    }
    EXPECT_FALSE(filas->siguiente());
    // The loop left the cursor past the last row, so it goes back to the first; one step on is P1,
    // second by name.
    ASSERT_TRUE(filas->primero());
    ASSERT_TRUE(filas->siguiente());
    EXPECT_EQ(texto(*filas, "IdProductoSuplidor"), QStringLiteral("CEM-9"));
    EXPECT_EQ(texto(*filas, "Ubicacion"), QStringLiteral("A-1"));
    EXPECT_EQ(datos.correoDe(tdm, QStringLiteral("S1")), QStringLiteral("compras@s1.do"));

    // The purchase order queue prints the stock of the line's warehouse: P1 holds 7 of its 12 in "01".
    datos.existenciaDelAlmacen = true;
    // Read again after setting the flag, since the rows in `filas` were computed without it.
    const auto delAlmacen = datos.leer(11, 1);
    ASSERT_TRUE(delAlmacen->primero());
    ASSERT_TRUE(delAlmacen->siguiente());
    EXPECT_EQ(texto(*delAlmacen, "IdProducto"), QStringLiteral("P1"));
    EXPECT_EQ(cifra(*delAlmacen, "Existencia"), QStringLiteral("7.00"));
}

// The customer layout groups by the line's customer; CostoPorFactor sorts by code before name.
TEST_P(ImpresionOrden, ElOrdenDeLasLineasSegunLaImpresionYLaCompania) {
    orden(1, "A", lineas);
    using F = ImpresionDeOrden::Formato;
    struct Caso {
        F formato;
        bool costoPorFactor;
        QStringList productos;
    };
    // By name the lines run Arena, Cemento, Varilla, which is P2, P1, P3; by code they run P1, P2,
    // P3. By customer, C1 with P2 and P3 comes before C2 with P1. Inside C1 name and code agree,
    // so the flag makes no difference there until the rename below.
    const Caso casos[] = {{F::PorProducto, false, {"P2", "P1", "P3"}},
                          {F::PorProducto, true, {"P1", "P2", "P3"}},
                          {F::Conteo, false, {"P2", "P1", "P3"}},
                          {F::PorCliente, false, {"P2", "P3", "P1"}},
                          {F::PorCliente, true, {"P2", "P3", "P1"}}};
    for (const Caso &c : casos) {
        // The last digit of the trace is the flag and what stands before it is the layout, so a
        // failure tells which case it was.
        SCOPED_TRACE(int(c.formato) * 10 + c.costoPorFactor);
        tdm.Sesion.CostoPorFactor = c.costoPorFactor;
        const auto filas = ImpresionDeOrden(vm(), tdm.Sesion, c.formato).leer(11, 1);
        QStringList vistos;
        // With no rows primero() returns false, the loop ends at once and the empty list fails the
        // comparison.
        for (bool hay = filas->primero(); hay; hay = filas->siguiente())
            vistos << texto(*filas, "IdProducto");
        EXPECT_EQ(vistos, c.productos);
    }
    // Within a customer the code decides only with CostoPorFactor.
    vm().ejecutar(QStringLiteral("UPDATE OrdenesDetalle SET ProductoNombre = 'Zeta' WHERE IdProducto = 'P2'"));
    // Customer C1 now holds Varilla (P3) and Zeta (P2): by name P3 leads, by code P2.
    for (const bool costo : {false, true}) {
        tdm.Sesion.CostoPorFactor = costo;
        const auto filas = ImpresionDeOrden(vm(), tdm.Sesion, F::PorCliente).leer(11, 1);
        ASSERT_TRUE(filas->primero());
        EXPECT_EQ(texto(*filas, "IdProducto"), costo ? QStringLiteral("P2") : QStringLiteral("P3"));
    }
}

// A void order prints "NULO"; the count sheet goes to the preview even with copy rows, with its
// own titles, and each output leaves one log row.
TEST_P(ImpresionOrden, LaNulaImprimeNuloYElConteoSiempreSeVeEnPantalla) {
    orden(1, "N", lineas);
    // This row asks for two copies, which the two printed layouts show as "x2" in the recorded
    // output.
    vm().ejecutar(
        QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                       "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 11, 'Original', 'Documentos', 2)"));
    using F = ImpresionDeOrden::Formato;
    // `conteo` chooses between VistaPreliminar() and Imprimir(), `hecho` is how the recorded
    // output must end, and `textos` are words that must appear somewhere in the printed text.
    struct Caso {
        F formato;
        bool conteo;
        const char *hecho;
        QStringList textos;
    };
    const Caso casos[] = {
        {F::PorProducto, false, "x2", {"ORDEN DE COMPRA", "OC-000057", "NULO", "CODIGO", "FOB", "RECIBIDO CONFORME"}},
        {F::PorCliente, false, "x2", {"Cliente C1", "Cliente C2", "NULO", "SUBTOTAL:", "FIRMA AUTORIZADA"}},
        {F::Conteo, true, "vista ORDEN", {"CONTEO FISICO", "EXISTENCIA", "UBICACION", "REVISADO POR", "CEM-9"}},
    };
    int impresos = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.formato));
        ImpresionDeOrden datos(vm(), tdm.Sesion, c.formato);
        // Declared before `salida`, which is given its address, so that it outlives it. Each case
        // has its own and starts with nothing recorded.
        SalidaGrabada grabada;
        SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmOrdenDeCompra"), &grabada);
        ASSERT_TRUE(c.conteo ? salida.VistaPreliminar(11, 1, QStringLiteral("ORDEN"))
                             : salida.Imprimir(11, 1, QStringLiteral("ORDEN")));
        // Two copies still count as one output. The check also stops the test before an empty list
        // is indexed below.
        ASSERT_EQ(grabada.hechos.size(), 1);
        EXPECT_TRUE(grabada.hechos[0].endsWith(QLatin1String(c.hecho))) << grabada.hechos[0].toStdString();
        for (const QString &t : c.textos)
            EXPECT_TRUE(grabada.texto.contains(t)) << t.toStdString() << "\n" << grabada.texto.toStdString();
        // All the cases print the same order, so the count must read 1, 2 and 3; the count sheet's
        // preview leaves a row just as printing does.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 11 AND "
                                            "IdTransaccion = 1"))
                      .toInt(),
                  ++impresos);
    }
}
