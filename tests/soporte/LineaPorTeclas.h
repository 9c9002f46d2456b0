#pragma once
// The stretch of a line every sales grid shares, typed with Tab: a warehouse and a unit that are
// not in their lists are refused, the quantity is typed between them.
#include "ComoPersona.h"
#include "MensajesDePrueba.h"

#include <functional>
#include <gtest/gtest.h>

namespace velmar::pruebas {

// Starts in the warehouse cell; ends one Tab past the unit cell.
inline void almacenYUnidadQueNoExisten(MensajesDePrueba &mensajes, const std::function<QString()> &campo,
                                       const std::function<void()> &tab, const QString &cantidad) {
    ASSERT_EQ(campo(), QStringLiteral("IdAlmacen"));
    teclear(QStringLiteral("ZZ"));
    tab();
    EXPECT_EQ(mensajes.textos(), QStringList{"El almacén ZZ no existe."});
    EXPECT_EQ(campo(), QStringLiteral("IdAlmacen"));
    mensajes.mostrados.clear();
    tab();
    ASSERT_EQ(campo(), QStringLiteral("Cantidad"));
    pulsar(Qt::Key_A, Qt::ControlModifier);
    teclear(cantidad);
    tab();
    ASSERT_EQ(campo(), QStringLiteral("IdProductoUnidad"));
    teclear(QStringLiteral("ZZ"));
    tab();
    EXPECT_EQ(mensajes.textos(), QStringList{"La unidad ZZ no existe."});
    mensajes.mostrados.clear();
    tab();
}

} // namespace velmar::pruebas
