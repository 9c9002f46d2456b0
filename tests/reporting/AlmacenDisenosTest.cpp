#include "AlmacenDisenos.h"
#include "BaseDePrueba.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

class AlmacenDisenos_ : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void carpeta(int id, const char *nombre, int padre) {
        cx().ejecutar(QStringLiteral("INSERT INTO rb_folder (folder_id, folder_name, parent_id) VALUES (:i, :n, :p)"),
                      {{"i", id}, {"n", nombre}, {"p", padre}});
    }
    void elemento(int id, int carpeta, const char *nombre) {
        cx().ejecutar(QStringLiteral("INSERT INTO rb_item (item_id, folder_id, item_name, item_type, template) "
                                     "VALUES (:i, :c, :n, 1, :t)"),
                      {{"i", id}, {"c", carpeta}, {"n", nombre}, {"t", QVariant(QByteArray("diseno ") + nombre)}});
    }
};

TEST_P(AlmacenDisenos_, EliminarUnaCarpetaSeLlevaSusSubcarpetasYGuardaSusDisenosEnLaPapelera) {
    // Ventas > Diarios > Mensuales, and Compras apart; a damaged row points at itself.
    carpeta(1, "Ventas", 0);
    carpeta(2, "Diarios", 1);
    carpeta(3, "Mensuales", 2);
    carpeta(4, "Compras", 0);
    carpeta(5, "Ciclo", 5);
    elemento(10, 1, "Resumen");
    elemento(11, 3, "Enero");
    elemento(12, 4, "Pedidos");
    AlmacenDisenos almacen(cx());
    EXPECT_EQ(almacen.plantilla(11), QByteArray("diseno Enero"));

    almacen.eliminarCarpeta(1);
    almacen.eliminarCarpeta(5);

    std::vector<QString> quedan;
    for (const CarpetaDisenos &c : almacen.carpetas())
        quedan.push_back(c.nombre);
    EXPECT_EQ(quedan, std::vector<QString>{"Compras"});
    ASSERT_EQ(almacen.elementos().size(), 1u);
    EXPECT_EQ(almacen.elementos().front().nombre, "Pedidos");
    EXPECT_TRUE(almacen.plantilla(11).isEmpty());
    // Nothing is lost: the layouts of the removed folders are still stored, marked deleted.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM rb_item WHERE deleted IS NOT NULL")).toInt(), 2);
}

VELMAR_EN_AMBOS_MOTORES(AlmacenDisenos_);

} // namespace
