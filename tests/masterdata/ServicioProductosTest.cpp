// What a product save and the CSV import write besides the product row, on both backends.
#include "ServicioProductos.h"
#include "CodigoAutomatico.h"
#include "LectorCsv.h"
#include "ProductosDePrueba.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Builds on the three warehouses, the "P" prefix and the counter at 41 that the base fixture
// prepares; the expected codes and stock rows below depend on them.
class ServicioProductos_ : public ConAlmacenes {
protected:
    void SetUp() override {
        ConAlmacenes::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The import puts its stock in the session's warehouse. Choosing the middle one of the
        // three makes stock written to the first or the last show up as a failure.
        tdm.Sesion.IdAlmacen = QStringLiteral("02");
    }
    // Follows the path from CSV bytes to a parsed table to the import, and returns the import's
    // count of products. Exceptions pass through to the test.
    int importar(const QByteArray &csv) {
        QBuffer b;
        b.setData(csv);
        b.open(QIODevice::ReadOnly);
        return productos::importar(vm(), tdm.Sesion, plataforma::leerTablaCsv(b));
    }
    // Joins each row with bars and shows a null as empty text, so a product without a class reads
    // "B9|Cinta|4||1".
    QStringList filas(const QString &sql) {
        QSqlQuery q = vm().ejecutar(sql);
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.isNull(i) ? QString() : q.value(i).toString());
            r << c.join(u'|');
        }
        return r;
    }
};

TEST_P(ServicioProductos_, UnaFilaPorAlmacenYLosNuevosAlmacenesConCero) {
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'X', 'X')"));
    productos::insertarEnAlmacenes(vm(), 1, QStringLiteral("X"), 5);
    EXPECT_EQ(existencias("X"), (QStringList{"01=5", "02=5", "03=5"}));
    // Sets one warehouse apart from the 5 first inserted, so the second call would betray itself
    // if it overwrote existing rows.
    vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 9 WHERE IdAlmacen = '01'"));
    almacen("04");
    productos::insertarEnAlmacenes(vm(), 1, QStringLiteral("X"), 0);
    EXPECT_EQ(existencias("X"), (QStringList{"01=9", "02=5", "03=5", "04=0"}));
}

// Product X has factor 2 on classes 1 and 2, and factor 3 on classes 3 and 7. Moving it to class 7
// leaves one row for each factor, while product Y and client X keep theirs. Factors are compared
// in hundredths, so 2 reads as 200.
TEST_P(ServicioProductos_, LosFactoresDelProductoSiguenSuClase) {
    for (const auto &[tipo, origen, clase, factor] : {std::tuple{"Producto", "X", 1, 2},
                                                      {"Producto", "X", 2, 2},
                                                      {"Producto", "X", 3, 3},
                                                      {"Producto", "X", 7, 3},
                                                      {"Producto", "Y", 1, 2},
                                                      {"Cliente", "X", 1, 2}})
        vm().ejecutar(QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, "
                                     "Factor) VALUES (1, :t, :o, :k, :f)"),
                      {{"t", tipo}, {"o", origen}, {"k", clase}, {"f", factor}});
    productos::moverFactoresAClase(vm(), 1, QStringLiteral("X"), 7);
    // The same factor on two classes, or already on the new class, is kept once.
    EXPECT_EQ(filas(QStringLiteral("SELECT TipoOrigen, IdOrigen, IdProductoClase, CAST(Factor * 100 AS INTEGER) FROM "
                                   "Factores ORDER BY TipoOrigen, IdOrigen, IdProductoClase, Factor")),
              (QStringList{"Cliente|X|1|200", "Producto|X|7|200", "Producto|X|7|300", "Producto|Y|1|200"}));
}

// Martillo has no code and takes the number after 41, giving P000042. Truper is new and gets id 5,
// after Stanley's 4, and Alicate reuses it. B8 has a blank name, so it is skipped and its brand
// and class "Otra" are not created, which leaves a count of 3.
TEST_P(ServicioProductos_, ImportacionCreaMarcasUnaVezYCodigosAutomaticos) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) "
                                 "VALUES (1, 4, 'Stanley')"));
    const int n = importar("CODIGO,NOMBRE_DE_VENTA,MARCA,CLASE,COSTO,PRECIO,EXISTENCIA,CON_INVENTARIO,PESO\n"
                           ",Martillo,Truper,Herramientas,10.50,20,3,Si,1.5\n"
                           "B7,Alicate,Truper,Herramientas,4,8,,yes,\n"
                           "B8,  ,Otra,Otra,1,1,1,T,\n"
                           "B9,Cinta,Stanley,,1,2,7,true,\n");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(filas(QStringLiteral("SELECT IdProducto, NombreDeVenta, IdProductoMarca, IdProductoClase, ConInventario "
                                   "FROM Productos ORDER BY IdProducto")),
              (QStringList{"B7|Alicate|5|1|1", "B9|Cinta|4||1", "P000042|Martillo|5|1|0"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdProductoMarca, ProductoMarcaNombre FROM ProductosMarcas ORDER BY 1")),
              (QStringList{"4|Stanley", "5|Truper"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdProductoClase, ProductoClaseNombre FROM ProductosClases")),
              QStringList{"1|Herramientas"});
    // One stock row, in the session's warehouse, unlike insertarEnAlmacenes(), which covers each
    // warehouse. An empty EXISTENCIA, as for B7, is stored as 0.
    EXPECT_EQ(existencias("P000042"), QStringList{"02=3"});
    EXPECT_EQ(existencias("B7"), QStringList{"02=0"});
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT CostoUltimo FROM Productos WHERE IdProducto = "
                                                             "'P000042'")))
                  .aTexto(2),
              QStringLiteral("10.50"));
    // Lines that bring their own code use up no number, so the counter moves by one.
    EXPECT_EQ(leerContador("IdProducto"), 42);
}

TEST_P(ServicioProductos_, UnErrorNoDejaNadaEscrito) {
    try {
        importar("CODIGO,NOMBRE_DE_VENTA,MARCA,COSTO\n,Martillo,Truper,10\nB2,Alicate,Truper,diez\n");
        // Reached only if the import accepts the bad cost; without it the test would pass with no
        // exception thrown.
        FAIL();
    } catch (const ErrorImportacion &e) {
        EXPECT_EQ(e.mensaje(), QStringLiteral("Línea 3: el valor \"diez\" no es válido para la columna COSTO."));
    }
    EXPECT_TRUE(filas(QStringLiteral("SELECT IdProducto FROM Productos")).isEmpty());
    EXPECT_TRUE(filas(QStringLiteral("SELECT ProductoMarcaNombre FROM ProductosMarcas")).isEmpty());
    EXPECT_EQ(leerContador("IdProducto"), 41);
    // At the branch's limit the import stops and the counter stays.
    contador("IdProducto", 999999);
    // B1 brings its own code and needs no number, but the second line asks for the one after
    // 999999. The import fails as a whole, so B1 must not remain either.
    EXPECT_THROW(importar("CODIGO,NOMBRE_DE_VENTA\nB1,Uno\n,Dos\n"), ErrorLimiteCodigos);
    EXPECT_EQ(leerContador("IdProducto"), 999999);
    EXPECT_TRUE(filas(QStringLiteral("SELECT IdProducto FROM Productos")).isEmpty());
}

VELMAR_EN_AMBOS_MOTORES(ServicioProductos_);

} // namespace
