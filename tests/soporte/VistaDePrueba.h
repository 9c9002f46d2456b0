#pragma once
// What the preview window showed: its status text and the text of every page.
#include "DocumentoPaginado.h"
#include "TfmVistaPreliminar.h"
#include "VisorDocumento.h"

#include <QDialog>
#include <QLabel>
#include <QStatusBar>

namespace velmar::pruebas {

struct VistaVista {
    QString estado, texto;
    int veces = 0;
};

// For a modal-dialog hook: records a preview and closes it; any other dialog is left to the caller
// (Rejected without recording).
inline int verVista(QDialog &d, VistaVista &v) {
    auto *p = qobject_cast<TfmVistaPreliminar *>(&d);
    if (!p) return int(QDialog::Rejected);
    ++v.veces;
    v.estado = p->StatusBar->currentMessage() + p->panelEstado->text();
    v.texto.clear();
    if (const auto *doc = dynamic_cast<const DocumentoPaginado *>(p->ppViewer->documento()))
        for (int i = 0; i < doc->cantidadPaginas(); ++i)
            v.texto += doc->textoPagina(i);
    return int(QDialog::Rejected);
}

} // namespace velmar::pruebas
