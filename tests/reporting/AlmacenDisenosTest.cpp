/*
 * Checks stored report layouts against a database: removing folders, paging a layout with the data
 * of its query, and giving the reason when one cannot be shown. The fixture inserts rows directly
 * into rb_folder and rb_item, and the AlmacenDisenos under test then works on them through the
 * same cx(). Layouts that must be readable are built in memory, turned into bytes by
 * escribirDiseno and stored in the template column. The tests take the database engine as their
 * parameter, and one case runs on PostgreSQL alone.
 */
#include "AlmacenDisenos.h"
#include "ArchivoDiseno.h"
#include "BaseDePrueba.h"
#include "ConstructorDiseno.h"
#include "DocumentoPaginado.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

// The trailing underscore keeps the fixture's name apart from the AlmacenDisenos that the tests
// construct.
class AlmacenDisenos_ : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    // The caller picks the id so that later rows can refer to it; a padre of 0 puts the folder at
    // the top level.
    void carpeta(int id, const char *nombre, int padre) {
        cx().ejecutar(QStringLiteral("INSERT INTO rb_folder (folder_id, folder_name, parent_id) VALUES (:i, :n, :p)"),
                      {{"i", id}, {"n", nombre}, {"p", padre}});
    }
    // Without a plantilla the row gets a text made from its name: elemento(11, 3, "Enero") stores
    // "diseno Enero". That is enough to recognise the row, but it is not a layout that can be
    // paged.
    void elemento(int id, int carpeta, const char *nombre, const QByteArray &plantilla = {}) {
        cx().ejecutar(QStringLiteral("INSERT INTO rb_item (item_id, folder_id, item_name, item_type, template) "
                                     "VALUES (:i, :c, :n, 1, :t)"),
                      {{"i", id},
                       {"c", carpeta},
                       {"n", nombre},
                       {"t", QVariant(plantilla.isEmpty() ? QByteArray("diseno ") + nombre : plantilla)}});
    }
    // A list of the company's currencies over the given query.
    static QByteArray listaDeMonedas(const QString &consulta, const char *campo = "MonedaNombre") {
        // The second field's name is a parameter so that a test can ask for one the query does not
        // return, as the "Tasa" case does.
        return escribirDiseno(ConstructorDiseno(QStringLiteral("Monedas"))
                                  .consulta(consulta)
                                  .detalle(5)
                                  .campo(QStringLiteral("IdMoneda"), {0, 0, 20, 5})
                                  .campo(QString::fromUtf8(campo), {25, 0, 60, 5})
                                  .resumen(5)
                                  .cuenta({0, 0, 30, 5})
                                  .construir());
    }
};

TEST_P(AlmacenDisenos_, EliminarUnaCarpetaSeLlevaSusSubcarpetasYGuardaSusDisenosEnLaPapelera) {
    // Ventas > Diarios > Mensuales, and Compras apart; a damaged row points at itself.
    carpeta(1, "Ventas", 0);
    carpeta(2, "Diarios", 1);
    carpeta(3, "Mensuales", 2);
    carpeta(4, "Compras", 0);
    // Its parent is itself, so a removal that kept following children without an end condition
    // would never return from eliminarCarpeta(5).
    carpeta(5, "Ciclo", 5);
    elemento(10, 1, "Resumen");
    elemento(11, 3, "Enero");
    elemento(12, 4, "Pedidos");
    AlmacenDisenos almacen(cx());
    // Shows that the template is readable beforehand, so the empty result further down comes from
    // the removal.
    EXPECT_EQ(almacen.plantilla(11), QByteArray("diseno Enero"));

    almacen.eliminarCarpeta(1);
    almacen.eliminarCarpeta(5);

    std::vector<QString> quedan;
    for (const CarpetaDisenos &c : almacen.carpetas())
        quedan.push_back(c.nombre);
    EXPECT_EQ(quedan, std::vector<QString>{"Compras"});
    // Must be an ASSERT: front() on an empty vector is undefined.
    ASSERT_EQ(almacen.elementos().size(), 1u);
    EXPECT_EQ(almacen.elementos().front().nombre, "Pedidos");
    EXPECT_TRUE(almacen.plantilla(11).isEmpty());
    // Nothing is lost: the layouts of the removed folders are still stored, marked deleted.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM rb_item WHERE deleted IS NOT NULL")).toInt(), 2);
}

TEST_P(AlmacenDisenos_, UnDisenoGuardadoSeMuestraConLosDatosDeSuConsultaParaLaCompaniaDeLaSesion) {
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre) VALUES (1, 'US', 'Dólar')"));
    // The query ends in a semicolon and must still count as one statement; the "Dos" case below,
    // with a second statement after the semicolon, is refused.
    elemento(20, 0, "Monedas",
             listaDeMonedas(QStringLiteral("select IdMoneda, MonedaNombre from Monedas "
                                           "where IdCompania = :IdCompania order by IdMoneda;")));
    QString mensaje;
    const auto doc = AlmacenDisenos(cx()).paginar(20, 1, 1, &mensaje);
    ASSERT_TRUE(doc) << mensaje.toStdString();
    const QString texto = doc->textoPagina(0);
    EXPECT_TRUE(texto.contains(QStringLiteral("US Dólar"))) << texto.toStdString();
    EXPECT_EQ(doc->titulo(), "Monedas");
    // Company 2 has no such currency, yet a document is still expected: finding no row for it is
    // not a failure.
    const auto otra = AlmacenDisenos(cx()).paginar(20, 2, 1, &mensaje);
    ASSERT_TRUE(otra) << mensaje.toStdString();
    EXPECT_FALSE(otra->textoPagina(0).contains(QStringLiteral("Dólar"))) << "another company's row";
}

TEST_P(AlmacenDisenos_, UnDisenoGuardadoQueNoSePuedeMostrarDiceLaRazonYNoCambiaNada) {
    carpeta(1, "Ventas", 0);
    // A DELETE inside WITH is PostgreSQL syntax, so that case is kept to this engine.
    const bool pg = GetParam() == db::Motor::PostgreSQL;
    struct Caso {
        const char *nombre;
        QByteArray plantilla;
        QString mensaje;
    };
    const Caso casos[] = {
        {"Dañado", "{no es json", "No fue posible leer el diseño Dañado.\r\nEl archivo no es un diseño de Velmar."},
        {"Borra", listaDeMonedas(QStringLiteral("DELETE FROM rb_folder")),
         "La consulta del reporte Borra no es una sola instrucción SELECT."},
        {"Dos", listaDeMonedas(QStringLiteral("SELECT IdMoneda, MonedaNombre FROM Monedas; DELETE FROM rb_folder")),
         "La consulta del reporte Dos no es una sola instrucción SELECT."},
        {"Falta", listaDeMonedas(QStringLiteral("SELECT IdMoneda, MonedaNombre FROM Monedas"), "Tasa"),
         "El diseño Falta usa el campo \"Tasa\", que no existe en los datos."},
    };
    // The four cases take ids 30 to 33, clear of 40 and of 999, which is never inserted.
    int id = 30;
    for (const Caso &c : casos) {
        elemento(id, 1, c.nombre, c.plantilla);
        // Declared anew for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        QString mensaje;
        EXPECT_FALSE(AlmacenDisenos(cx()).paginar(id++, 1, 1, &mensaje)) << c.nombre;
        EXPECT_EQ(mensaje, c.mensaje) << c.nombre;
    }
    QString mensaje;
    EXPECT_FALSE(AlmacenDisenos(cx()).paginar(999, 1, 1, &mensaje));
    EXPECT_EQ(mensaje, "El reporte ya no existe.");
    if (pg) {
        // A statement that reads and writes at once is rolled back with the preview.
        elemento(40, 1, "Escribe",
                 listaDeMonedas(QStringLiteral("WITH b AS (DELETE FROM rb_folder RETURNING folder_id) "
                                               "SELECT IdMoneda, MonedaNombre FROM Monedas")));
        EXPECT_TRUE(AlmacenDisenos(cx()).paginar(40, 1, 1, &mensaje)) << mensaje.toStdString();
    }
    // Three of the layouts, Borra, Dos and Escribe, hold a DELETE on this table. The one folder
    // inserted at the start is still there, so none of them took effect.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM rb_folder")).toInt(), 1);
}

// The TEST_P bodies above run only once their suite is instantiated with parameter values.
VELMAR_EN_AMBOS_MOTORES(AlmacenDisenos_);

} // namespace
