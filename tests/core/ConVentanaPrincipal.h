#pragma once
// A session logged in as "Admin" with the main window shown over the windows the fixture registers,
// for tests that open business windows through the dispatcher.
#include "SesionDePrueba.h"
#include "TfmDatos.h"
#include "TfmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

namespace velmar::pruebas {

class ConVentanaPrincipal : public PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QApplication::setQuitOnLastWindowClosed(false);
        antesDeEntrar();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(entrarComoAdmin());
        despuesDeEntrar();
        if (HasFatalFailure()) return;
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principal.get()));
    }
    void TearDown() override {
        principal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PruebaDeSesion::TearDown();
    }
    // The catalogue window of that id maximized on its first record, its opening search applied.
    TfmDatos *abrirDatos(int id) {
        principal->AbrirVentana(id);
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        if (!marco) return nullptr;
        marco->showMaximized();
        auto *w = qobject_cast<TfmDatos *>(marco->widget());
        if (w && w->BrlDbWhere.buscando()) QTest::keyClick(w, Qt::Key_F9);
        return w;
    }
    // Before the login: the windows to register and the rows the fixture needs.
    virtual void antesDeEntrar() {}
    // After it: what opening the database would put back (a view of the dictionary fixed by hand).
    virtual void despuesDeEntrar() {}

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
};

} // namespace velmar::pruebas
