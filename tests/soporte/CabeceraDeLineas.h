#pragma once
// What the line-grid tables of the document windows do alike once the lines are typed: the total
// tried by typing, then the header's currency, tax percentage and discount changed as a person
// does. The lines are 6 units at 100.00 taxed at 18 % (708.00); then dollars at 0.02, 16 % and a
// header discount of 10 %: 3.60 + 0.58, 1.80 + 0.29, 5.40 + 0.86.
#include "ComoPersona.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace velmar::pruebas {

struct CabeceraDeLineas {
    QWidget &principal;
    QAbstractItemView &grilla;
    int columnaTotal;
    QComboBox *moneda;
    QWidget *pctImpuesto, *descuento;
    QAbstractButton *aplicarDescuento;
    QLabel *totalDescuento, *totalImpuesto, *totalGeneral;

    static void esperar() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    void cambiar(const QString &dolar) const {
        EXPECT_EQ(totalGeneral->text(), QStringLiteral("708.00"));
        // The total is the line's arithmetic, never typed.
        clicEnCelda(grilla, 0, columnaTotal);
        teclear(QStringLiteral("1\n"));
        esperar();
        EXPECT_EQ(totalGeneral->text(), QStringLiteral("708.00"));

        elegirEnLista(principal, moneda, dolar);
        esperar();
        EXPECT_EQ(totalGeneral->text(), QStringLiteral("14.16"));
        // The list closed, the window is clicked back into.
        ASSERT_TRUE(activar(principal));
        reescribir(pctImpuesto, QStringLiteral("16"));
        pulsar(Qt::Key_Tab);
        esperar();
        EXPECT_EQ(totalImpuesto->text(), QStringLiteral("1.92"));
        reescribir(descuento, QStringLiteral("10"));
        clic(aplicarDescuento);
        esperar();
        EXPECT_EQ(totalDescuento->text(), QStringLiteral("1.20"));
        EXPECT_EQ(totalImpuesto->text(), QStringLiteral("1.73"));
        EXPECT_EQ(totalGeneral->text(), QStringLiteral("12.53"));
    }
};

} // namespace velmar::pruebas
