/*
 * Opens the dialog that changes company and branch over a session set by hand, without a login,
 * and checks what it lists, where it starts and what each way of closing it does to tdm.Sesion.
 * Choosing a company refills the branch list with those linked to the user, and accepting writes
 * the selected pair into the session.
 */
#include "TfmCambioCiaSucursal.h"
#include "SesionDePrueba.h"
#include "TfmDlgProcesando.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
class CambioCiaSucursal : public pruebas::PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        // The rows below need the base fixture's database, which is not there after a skip or a
        // fatal failure.
        if (IsSkipped() || HasFatalFailure()) return;
        // Sorts before "Santiago", so the session's branch is not the first row and starting on it
        // cannot happen by chance.
        crearSucursal(2, 4, QStringLiteral("La Vega"));
        crearSucursal(2, 5, QStringLiteral("Bonao")); // Ana is not linked to it
        crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 1, 1);
        vincular(QStringLiteral("Ana"), 2, 3);
        vincular(QStringLiteral("Ana"), 2, 4);
        tdm.Sesion.Usuario = QStringLiteral("Ana");
        tdm.Sesion.IdCompania = 2;
        tdm.Sesion.IdSucursal = 3;
        tdm.ColorMantenimientos = 0x00FFEE;
    }
    static QStringList textos(const QListWidget *l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
};
} // namespace

TEST_P(CambioCiaSucursal, ListaLasCompaniasPorNombreYSeUbicaEnLaSucursalDeLaSesion) {
    // Same branch number as the session's, in the other company, not first by name.
    crearSucursal(1, 3, QStringLiteral("Zona Franca"));
    // Matching by branch number alone could pick this one; the company must be compared too.
    vincular(QStringLiteral("Ana"), 1, 3);
    TfmCambioCiaSucursal d(tdm);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Cambio de Compañía / Sucursal"));
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lblUsuario"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(d.palette().color(QPalette::Window), colorWindows(0x00FFEE));
    auto *companias = d.findChild<QListWidget *>(QStringLiteral("lstCompanias"));
    auto *sucursales = d.findChild<QListWidget *>(QStringLiteral("lstSucursales"));
    // Sorted by name: company 2 comes before company 1, so row 0 is "Comercial Dos". The tests
    // rely on this order when they select by row.
    EXPECT_EQ(textos(companias), (QStringList{QStringLiteral("Comercial Dos"), QStringLiteral("Mi Compañía")}));
    EXPECT_EQ(companias->currentRow(), 0);
    // "Bonao" would come first if branches without a link were listed.
    EXPECT_EQ(textos(sucursales), (QStringList{QStringLiteral("La Vega"), QStringLiteral("Santiago")}));
    EXPECT_EQ(sucursales->currentItem()->text(), QStringLiteral("Santiago"));

    d.show();
    // Focus can be checked only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_TRUE(sucursales->hasFocus());
    // Only the opening looks for the session's branch; another company starts on its first one.
    companias->setCurrentRow(1);
    EXPECT_EQ(textos(sucursales), (QStringList{QStringLiteral("Principal"), QStringLiteral("Zona Franca")}));
    EXPECT_EQ(sucursales->currentRow(), 0);
    companias->setCurrentRow(0);
    // Coming back to the session's own company does not select "Santiago" again.
    EXPECT_EQ(sucursales->currentItem()->text(), QStringLiteral("La Vega"));
}

TEST_P(CambioCiaSucursal, IniciarCambiaLaCompaniaYSucursalCancelarLasConserva) {
    enum class Accion { Iniciar, DobleClic, Enter, ShiftEnter, Cancelar, Escape };
    struct Caso {
        Accion accion;
        bool cambia, cierra;
    };
    // Shift+Enter neither accepts nor closes, unlike plain Enter.
    const Caso casos[] = {
        {Accion::Iniciar, true, true},      {Accion::DobleClic, true, true}, {Accion::Enter, true, true},
        {Accion::ShiftEnter, false, false}, {Accion::Cancelar, false, true}, {Accion::Escape, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.accion));
        // An accepted case leaves the session on 1/1, so the pair is set again before each dialog
        // reads it.
        tdm.Sesion.IdCompania = 2;
        tdm.Sesion.IdSucursal = 3;
        TfmCambioCiaSucursal d(tdm);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto *sucursales = d.findChild<QListWidget *>(QStringLiteral("lstSucursales"));
        // Row 1 is "Mi Compañía", where Ana has just branch 1. Accepting therefore gives 1/1, and
        // cancelling keeps 2/3.
        d.findChild<QListWidget *>(QStringLiteral("lstCompanias"))->setCurrentRow(1);
        switch (c.accion) {
        case Accion::Iniciar:
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnIniciar")), Qt::LeftButton);
            break;
        case Accion::Cancelar:
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
            break;
        case Accion::DobleClic: {
            // Mouse events go to the list's viewport, in whose coordinates the item's rectangle is
            // given.
            const QPoint punto = sucursales->visualItemRect(sucursales->item(0)).center();
            // A real double click: press and release, then the double-click press and release.
            QTest::mouseClick(sucursales->viewport(), Qt::LeftButton, {}, punto);
            QTest::mouseDClick(sucursales->viewport(), Qt::LeftButton, {}, punto);
            break;
        }
        case Accion::Enter:
            QTest::keyClick(sucursales, Qt::Key_Return);
            break;
        case Accion::ShiftEnter:
            QTest::keyClick(sucursales, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case Accion::Escape:
            QTest::keyClick(sucursales, Qt::Key_Escape);
            break;
        }
        EXPECT_EQ(d.isVisible(), !c.cierra);
        EXPECT_EQ(tdm.Sesion.IdCompania, c.cambia ? 1 : 2);
        EXPECT_EQ(tdm.Sesion.IdSucursal, c.cambia ? 1 : 3);
        // After Shift+Enter the dialog is still open, so it has no result to compare yet.
        if (c.cierra) { EXPECT_EQ(d.result(), c.cambia ? QDialog::Accepted : QDialog::Rejected); }
    }
}

VELMAR_EN_AMBOS_MOTORES(CambioCiaSucursal);
