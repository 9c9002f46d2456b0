#pragma once
// Hand-offs between the document windows of different folders. A window that takes a document from
// another offers it through one of these interfaces; the sender opens it through its menu action, as
// the menu does, and hands the document over without knowing the window's class.
#include "Mensajes.h"
#include "TfmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

namespace velmar {

// A credit note that loads a credit by its number, as "Editar" does, without the parameter dialog
// (the returns hand over the credit they created).
class EdicionDeCredito {
public:
    virtual ~EdicionDeCredito() = default;
    virtual void EditarCreditoNumero(int numero) = 0;
};

// An invoice that takes an approved sales order. False when the user keeps the document on screen.
class RecepcionDeOrden {
public:
    virtual ~RecepcionDeOrden() = default;
    virtual bool RecibirOrden(int numero) = 0;
};

// What a window that verifies the dispatch of an invoice offers the windows that send it one.
class VerificacionDeDespacho {
public:
    virtual ~VerificacionDeDespacho() = default;
    // Picks the document type, sets the number and looks the document up.
    virtual void VerificarDocumento(int IdDocumento, const QString &Numero) = 0;
};

// The courier tracking window: from now on every refresh shows this waybill only.
class RastreoDeGuia {
public:
    virtual ~RastreoDeGuia() = default;
    virtual void MostrarGuia(const QString &Guia) = 0;
};

// The open purchase orders that bring a product ("TrasOrden"): the sales documents' dialog, set when
// they register their windows; empty until then.
inline std::function<void(const QString &IdProducto)> &mostrarTrasOrden() {
    static std::function<void(const QString &)> mostrar;
    return mostrar;
}

// The window of `accion` opened (or brought forward) as the menu opens it, as the class or interface
// it offers. "Acceso negado." and none when the role may not use the action.
template <class Ventana> Ventana *abrirPorAccion(const QString &accion) {
    TfmMain *m = TfmMain::instance();
    QAction *a = m ? m->Accion(accion) : nullptr;
    if (!a || !a->isEnabled()) {
        Mensajes::advertencia(QStringLiteral("Acceso negado."));
        return nullptr;
    }
    a->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = m->Area()->activeSubWindow();
    return marco ? dynamic_cast<Ventana *>(marco->widget()) : nullptr;
}

// The credit note of `accion` with the credit numbered `numero` loaded.
inline void abrirCredito(const QString &accion, int numero) {
    if (auto *nota = abrirPorAccion<EdicionDeCredito>(accion)) nota->EditarCreditoNumero(numero);
}

// The courier tracking of a document's own waybill, its reference as typed; false with "Acceso
// negado." when the tracking may not be opened.
inline bool mostrarGuiaDeDocumento(const QString &referencia) {
    auto *rastreo = abrirPorAccion<RastreoDeGuia>(QStringLiteral("acConsPaquetes"));
    if (rastreo) rastreo->MostrarGuia(referencia);
    return rastreo != nullptr;
}

} // namespace velmar
