// The instalment dialog on the real widgets, inside the main window, on both backends.
#include "TfmDlgPagares.h"
#include "DialogoEnPrincipal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Both tests fill the dialog's public widgets themselves, give alMostrar the user's steps and only
// then call Mostrar, so the steps must be set before the dialog opens. What the steps read from
// the widgets goes into locals, and the checks run after Mostrar returns, on those locals and on
// what the dialog still holds in Tabla.
class Pagares : public DialogoEnPrincipal {
protected:
    // What the invoice hands over: 1,000.00 in 3 every 30 days from 1 March, 100.00 down, and
    // an old row of its list.
    void preparar(TfmDlgPagares &d) {
        d.FechaBase = QDate(2026, 3, 1);
        d.txtTotalGeneral->setText(QStringLiteral("1000.00"));
        d.txtInicial->setText(QStringLiteral("100.00"));
        d.seCuotas->setValue(3);
        d.seDiasVencimiento->setValue(30);
        // This row of 5.00 must be gone in both tests: opening computes three new rows in its
        // place, and a refused amount leaves Tabla empty instead of falling back to it.
        d.setTabla({{QDate(2026, 1, 1), Dinero(5)}});
    }
    static QStringList filas(const QTableWidget *g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, 0)->text() + u' ' + g->item(i, 1)->text();
        return r;
    }
    static QStringList tabla(const TfmDlgPagares &d) {
        QStringList r;
        for (const Cuota &c : d.Tabla())
            r << c.Fecha.toString(Qt::ISODate) + u' ' + c.Monto.aTexto(2);
        return r;
    }
};

} // namespace

TEST_P(Pagares, CalculaAlAbrirYOtraVezAlAceptar) {
    TfmDlgPagares d(tdm, principal.get());
    preparar(d);
    QStringList alAbrir, pie;
    alMostrar([&](QDialog &) {
        alAbrir = filas(d.dxCuotas);
        pie << d.lblTotalCuotas->text();
        // "Calcular Cuotas" from the toolbar with another down payment.
        reescribir(d.txtInicial, QStringLiteral("400"));
        clic(d.tbCuotas->widgetForAction(d.acCalcularCuotas));
        pie << d.lblTotalCuotas->text();
        // OK computes once more from what is typed.
        reescribir(d.txtInicial, QStringLiteral("700"));
        clic(d.bbOK);
    });
    ASSERT_EQ(d.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pagares"));
    EXPECT_EQ(d.lblTitulo->text(), QStringLiteral("Generador de cuotas"));
    // (1000 - 100) / 3 = 300.00 a row. The dates are 30, 60 and 90 days after 1 March, not the
    // same day of each month.
    EXPECT_EQ(alAbrir, (QStringList{"31/03/2026 300.00", "30/04/2026 300.00", "30/05/2026 300.00"}));
    EXPECT_EQ(pie, (QStringList{"900.00", "600.00"}));
    EXPECT_EQ(d.txtInicial->text(), QStringLiteral("700"));
    EXPECT_EQ(tabla(d), (QStringList{"2026-03-31 100.00", "2026-04-30 100.00", "2026-05-30 100.00"}));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Pagares, UnaInicialQueNoEsMontoNoSeAcepta) {
    TfmDlgPagares d(tdm, principal.get());
    preparar(d);
    bool abierto = false;
    // No grid has -1 rows, so the 0 expected below proves that the callback ran.
    int filasTrasOk = -1;
    alMostrar([&](QDialog &) {
        // The two characters after the 1 are capital letters O, not zeros.
        reescribir(d.txtInicial, QStringLiteral("1OO"));
        clic(d.bbOK);
        // Read while the dialog is still up: once Mostrar has returned, visibility would no longer
        // tell whether OK had kept it open.
        abierto = d.isVisible();
        filasTrasOk = d.dxCuotas->rowCount();
    });
    EXPECT_EQ(d.Mostrar(), QDialog::Rejected);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(filasTrasOk, 0);
    EXPECT_EQ(mensajes.textos(), QStringList{"Formato Inválido."});
    EXPECT_TRUE(d.Tabla().empty());
}

VELMAR_EN_AMBOS_MOTORES(Pagares);
