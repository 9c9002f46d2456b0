#pragma once
// What the line-grid tables of the document windows do alike once the lines are typed: the total
// tried by typing, then the header's currency, tax percentage and discount changed as a person
// does. The lines are 6 units at 100.00 taxed at 18 % (708.00); then dollars at 0.02, 16 % and a
// header discount of 10 %: 3.60 + 0.58, 1.80 + 0.29, 5.40 + 0.86.
#include "ComoPersona.h"
#include "MensajesDePrueba.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace velmar::pruebas {

inline void CabeceraEsperar() {
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Each text that is no number, typed into the tax box and left, then into the discount box with its
// button clicked: one message naming each box, and no total moves. The discount box is left empty.
inline void numerosNoLeidosEnCabecera(QWidget &principal, QWidget *pctImpuesto, QWidget *descuento,
                                      QAbstractButton *aplicarDescuento, const QList<QLabel *> &totales,
                                      MensajesDePrueba &mensajes) {
    QStringList antes;
    for (const QLabel *l : totales)
        antes << l->text();
    const auto dicho = [](const QString &texto, const char *caja) {
        return QStringLiteral("El valor \"%1\" no es válido para el campo %2.").arg(texto, QString::fromUtf8(caja));
    };
    for (const char *texto : {"58,50", "1,5", "1.500,50", "1e3", "abc"}) {
        const QString t = QString::fromLatin1(texto);
        mensajes.mostrados.clear();
        ASSERT_TRUE(activar(principal));
        reescribir(pctImpuesto, t);
        pulsar(Qt::Key_Tab);
        CabeceraEsperar();
        reescribir(descuento, t);
        clic(aplicarDescuento);
        CabeceraEsperar();
        EXPECT_EQ(mensajes.textos(), (QStringList{dicho(t, "% Impuesto"), dicho(t, "Descuento")})) << texto;
        QStringList despues;
        for (const QLabel *l : totales)
            despues << l->text();
        EXPECT_EQ(despues, antes) << texto;
    }
    reescribir(descuento, QString());
    pulsar(Qt::Key_Delete);
    mensajes.mostrados.clear();
}

struct CabeceraDeLineas {
    QWidget &principal;
    QAbstractItemView &grilla;
    int columnaTotal;
    QComboBox *moneda;
    QWidget *pctImpuesto, *descuento;
    QAbstractButton *aplicarDescuento;
    QLabel *totalDescuento, *totalImpuesto, *totalGeneral;

    // When given, the texts that are no number are tried in the boxes after the changes.
    MensajesDePrueba *mensajes = nullptr;

    static void esperar() { CabeceraEsperar(); }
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
        if (mensajes)
            numerosNoLeidosEnCabecera(principal, pctImpuesto, descuento, aplicarDescuento,
                                      {totalDescuento, totalImpuesto, totalGeneral}, *mensajes);
    }
};

} // namespace velmar::pruebas
