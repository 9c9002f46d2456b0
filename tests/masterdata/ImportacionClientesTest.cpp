/*
 * Runs CSV imports of customers, customer catalogues and products against a test database and
 * reads the tables back with SQL. Each case writes a small file to a temporary folder, imports it
 * with the session's defaults and compares the rows, the codes taken and the error text. The
 * fixture fills the session and sets the customer counter before each test, so the expected codes
 * follow from that number. Refused files are checked twice: by their message, and by tables and
 * counters that must be as they were.
 */
#include "ImportacionClientes.h"
#include "../core/ConDataModule.h"
#include "CodigoAutomatico.h"
#include "LectorCsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
class ImportacionClientes_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base leaves only the base's own function, so without this
        // return the lines below would go on to a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        auto &s = tdm.Sesion;
        // These are the values a line with nothing but a name is expected to take: the code's
        // prefix, country, sales term and seller.
        s.ClientePrefijo = QStringLiteral("C");
        s.IdSPais = 1;
        s.IdTerminoDeVenta = QStringLiteral("CONT");
        s.IdVendedor = QStringLiteral("V1");
        contador(41);
    }
    // This is an UPDATE, so the counter row of company 1, branch 1 must already exist. The value
    // is the last code used: after 41 the next customer is 42.
    void contador(int valor) {
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCliente = :v WHERE IdCompania = 1 AND IdSucursal = 1"),
                      {{"v", valor}});
    }
    int clientes() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Clientes")).toInt(); }
    // Each call takes a new number, so files made in one test do not overwrite each other. The
    // QFile goes out of scope on return, which flushes and closes it before an import opens the
    // path.
    QString archivo(const QByteArray &texto) {
        const QString ruta = carpeta.filePath(QStringLiteral("datos%1.csv").arg(++archivos));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        return ruta;
    }
    // Gives the message of an ErrorImportacion, or an empty string when the import succeeds, so a
    // file accepted by mistake fails the comparison. An exception of an unrelated type passes
    // through and fails the test.
    QString error(const std::function<void()> &importar) {
        try {
            importar();
        } catch (const ErrorImportacion &e) { return e.mensaje(); }
        return {};
    }
    // The folder and its files are deleted with the fixture, which gtest builds anew for each
    // test.
    QTemporaryDir carpeta;
    int archivos = 0;
};
VELMAR_EN_AMBOS_MOTORES(ImportacionClientes_);
} // namespace

TEST_P(ImportacionClientes_, UnaLineaConSoloClienteTomaLosValoresInicialesYElCodigoAutomatico) {
    ImportacionClientes imp(vm(), tdm.Sesion);
    const QString ruta =
        archivo("CLIENTE,RNC,CEDULA,TELEFONO1,TELEFONO2,CELULAR,FAX,EMAIL,DIRECCION,SECTOR,CIUDAD,PROVINCIA,PAIS,"
                "CONTACTO\r\n"
                "ACME,,,,,,,,,,,,,\r\n"
                ",,,,,,,,,,,,,\r\n"
                "\"Pérez, José\",101-1,001,5551234,,,,j@x.do,Calle 1,Naco,Santo Domingo,,RD,Ana\r\n");
    // Three lines follow the header, but the one with only commas is neither counted nor given a
    // code: the next customer is C000043, not C000044.
    EXPECT_EQ(imp.clientes(ruta), 2);
    const auto acme = vm().primeraFila(QStringLiteral("SELECT * FROM Clientes WHERE ClienteNombre = 'ACME'"));
    ASSERT_TRUE(acme);
    // Prefix C and the counter 41 + 1, padded to six digits.
    EXPECT_EQ(acme->value("IdCliente").toString(), QStringLiteral("C000042"));
    EXPECT_EQ(acme->value("IdSucursal").toInt(), 1);
    EXPECT_EQ(acme->value("Activo").toInt(), 1);
    EXPECT_EQ(acme->value("EsAsegurador").toInt(), 0);
    EXPECT_EQ(acme->value("ConImpuesto").toInt(), 1);
    EXPECT_EQ(acme->value("IdPais").toInt(), 1);
    EXPECT_EQ(acme->value("IdMoneda").toString(), QStringLiteral("RD"));
    EXPECT_EQ(acme->value("IdTermino").toString(), QStringLiteral("CONT"));
    EXPECT_EQ(acme->value("IdVendedor").toString(), QStringLiteral("V1"));
    // Columns with no initial value stay NULL instead of becoming 0.
    EXPECT_TRUE(acme->value("PctRetencionImpuesto").isNull());
    EXPECT_TRUE(acme->value("Replicar").isNull());
    const auto jose = vm().primeraFila(QStringLiteral("SELECT * FROM Clientes WHERE IdCliente = 'C000043'"));
    ASSERT_TRUE(jose);
    EXPECT_EQ(jose->value("ClienteNombre").toString(), QStringLiteral("Pérez, José"));
    // The address parts are joined in file order. The empty province between Santo Domingo and RD
    // is left out, so no doubled comma appears.
    EXPECT_EQ(jose->value("Direccion").toString(), QStringLiteral("Calle 1, Naco, Santo Domingo, RD"));
    // With both RNC (101-1) and CEDULA (001) filled in, the CEDULA is the one expected here.
    EXPECT_EQ(jose->value("Identificacion").toString(), QStringLiteral("001"));
    EXPECT_EQ(jose->value("ContactoNombre").toString(), QStringLiteral("Ana"));
}

TEST_P(ImportacionClientes_, UnErrorEnCualquierLineaNoDejaNingunaFilaYNombraLineaYColumna) {
    ImportacionClientes imp(vm(), tdm.Sesion);
    const QByteArray largo(256, 'x');
    EXPECT_EQ(error([&] { imp.clientes(archivo("CLIENTE,EMAIL\nUno,\nDos," + largo + "\nTres,\n")); }),
              QStringLiteral("Línea 3, columna EMAIL: el valor pasa de 255 caracteres."));
    EXPECT_TRUE(error([&] { imp.clientes(archivo("CLIENTE,EMAIL\nUno,\n\"Dos,\n")); }).startsWith(u"Línea 3: "));
    EXPECT_EQ(clientes(), 0);
    // Uno was a good line before the bad one, yet its code must not be spent: the counter is back
    // at 41.
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT IdCliente FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")).toInt(),
        41);
    // At the limit the import ends as on an error.
    contador(999999);
    // 999999 is the last number that fits six digits, so Uno cannot get a code.
    EXPECT_THROW(imp.clientes(archivo("CLIENTE\nUno\n")), ErrorLimiteCodigos);
    EXPECT_EQ(clientes(), 0);
}

TEST_P(ImportacionClientes_, CatalogoConNombreDelProductoOVacioYPrecioDeLaEstacion) {
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'A')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                                 "'Tornillo')"));
    ImportacionClientes imp(vm(), tdm.Sesion);
    // The blanks around P1 must go for its name to be found in Productos, the quoted price carries
    // a thousands comma, and the line of bare commas is not counted: 3 rows from 4 lines.
    EXPECT_EQ(imp.catalogo(archivo("CODIGO_PRODUCTO_LOCAL,CODIGO_PRODUCTO_CLIENTE,PRECIO_ACORDADO\n"
                                   " P1 ,X-1,\"1,234.50\"\nP9,X-9,3\n,,\nP8,X-8,1.5E+3\n"),
                           QStringLiteral("C1")),
              3);
    // A file's price may come as a spreadsheet writes it.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Precio FROM ClientesProductos WHERE IdProducto = "
                                                             "'P8'"))),
              Dinero(1500));
    auto q = vm().ejecutar(QStringLiteral("SELECT IdProducto, ProductoNombre, IdProductoCliente, Precio FROM "
                                          "ClientesProductos WHERE IdCliente = 'C1' ORDER BY IdProducto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Tornillo"));
    EXPECT_EQ(Dinero::desdeVariant(q.value(3)), Dinero::desdeTexto(QStringLiteral("1234.50")).value());
    // The order is P1, P8, P9, so two steps pass over P8 to reach P9, which has no row in
    // Productos and therefore no name.
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("P9"));
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("X-9"));

    // A price that is no number, and a code twice: nothing of the file stays.
    EXPECT_EQ(error([&] {
                  imp.catalogo(archivo("CODIGO_PRODUCTO_LOCAL,PRECIO_ACORDADO\nP2,1\nP3,uno\n"), QStringLiteral("C1"));
              }),
              QStringLiteral("Línea 3, columna PRECIO_ACORDADO: El valor \"uno\" no es válido para el campo Precio."));
    EXPECT_TRUE(error([&] {
                    imp.catalogo(archivo("CODIGO_PRODUCTO_LOCAL\nP4\nP4\n"), QStringLiteral("C1"));
                }).startsWith(QStringLiteral("Línea 3, columna CODIGO_PRODUCTO_LOCAL: Este registro ya existe.")));
    // Still P1, P8 and P9 of the first import.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM ClientesProductos")).toInt(), 3);
}

// A file whose first line lacks the key column (no header line at all, columns of other names, or
// ";" where the customer window reads "," only) is refused naming that column: nothing written
// and no automatic code taken.
TEST_P(ImportacionClientes_, UnArchivoSinSuColumnaClaveSeRechazaNombrandolaSinEscribirNada) {
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'A')"));
    // A known product counter, so that a code taken by a refused product file would show as 8.
    vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdProducto = 7 WHERE IdCompania = 1 AND IdSucursal = 1"));
    tdm.Sesion.ProductoPrefijo = QStringLiteral("P");
    ImportacionClientes imp(vm(), tdm.Sesion);
    enum Importacion { Clientes, Catalogo, Productos };
    struct Caso {
        Importacion importacion;
        const char *archivo;
    };
    // Read with commas, "CLIENTE;RNC" is a single column of that whole name, so CLIENTE is not
    // found. The product cases have no such line because their separator is detected.
    const Caso casos[] = {
        {Clientes, "Ferreteria Norte,101-1,,809-555-0101\r\nColmado Sur,,,\r\n"},
        {Clientes, "NOMBRE,RNC\nFerreteria Norte,101-1\n"},
        {Clientes, "CLIENTE;RNC\nFerreteria Norte;101-1\n"},
        {Catalogo, "P1,Tornillo,X-1,Tornillo fino,12.50\nP2,,X-2,,3\n"},
        {Catalogo, "CODIGO,PRECIO\nP1,12.50\n"},
        {Catalogo, "CODIGO_PRODUCTO_LOCAL;PRECIO_ACORDADO\nP1;12.50\n"},
        {Productos, ",Martillo,Truper,10\n,Alicate,Truper,12\n"},
        {Productos, "CODIGO,NOMBRE,MARCA\n,Martillo,Truper\n"},
    };
    for (const Caso &c : casos) {
        const QByteArray texto(c.archivo);
        QString columna;
        // Each branch sets columna before importing, since the exception leaves the lambda at once
        // and the expected message needs the name.
        const QString mensaje = error([&] {
            switch (c.importacion) {
            case Clientes:
                columna = QStringLiteral("CLIENTE");
                imp.clientes(archivo(texto));
                break;
            case Catalogo:
                columna = QStringLiteral("CODIGO_PRODUCTO_LOCAL");
                imp.catalogo(archivo(texto), QStringLiteral("C1"));
                break;
            case Productos:
                // As the product window reads it: the separator found in the first line.
                columna = QStringLiteral("NOMBRE_DE_VENTA");
                productos::importar(vm(), tdm.Sesion, plataforma::leerTablaCsv(archivo(texto)));
                break;
            }
        });
        EXPECT_EQ(mensaje, QStringLiteral("El archivo no tiene la columna %1.").arg(columna)) << c.archivo;
    }
    // The single customer is the C1 inserted above. Brands are counted too because the product
    // files name one, Truper, that must not stay behind.
    for (const char *tabla : {"Clientes", "ClientesProductos", "Productos", "ProductosMarcas", "InventarioExistencias"})
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(),
                  QLatin1String(tabla) == u"Clientes" ? 1 : 0)
            << tabla;
    const auto contadores =
        vm().primeraFila(QStringLiteral("SELECT IdCliente, IdProducto FROM UltimosId WHERE IdCompania = 1 AND "
                                        "IdSucursal = 1"));
    ASSERT_TRUE(contadores);
    EXPECT_EQ(contadores->value(0).toInt(), 41);
    EXPECT_EQ(contadores->value(1).toInt(), 7);
}
