#pragma once
// An output that records where each printed document went ("vista <status text>" or
// "<printer> x<copies>") and keeps the text of the last laid-out document, in place of the preview
// and CUPS.
#include "DocumentoPaginado.h"
#include "RutaDeImpresion.h"

#include <QStringList>

namespace velmar::pruebas {

class SalidaGrabada : public SalidaDeImpresion {
public:
    QStringList hechos;
    QString texto;
    void vistaPreliminar(const DocumentoImpreso &d, const QString &textoEstado) override {
        hechos << QStringLiteral("vista %1").arg(textoEstado);
        guardar(d);
    }
    ResultadoSalida imprimir(const DocumentoImpreso &d, const QString &impresora, int copias) override {
        hechos << QStringLiteral("%1 x%2").arg(impresora).arg(copias);
        guardar(d);
        return ResultadoSalida::exito();
    }

private:
    void guardar(const DocumentoImpreso &d) {
        texto.clear();
        if (const auto *p = dynamic_cast<const DocumentoPaginado *>(&d))
            for (int i = 0; i < p->cantidadPaginas(); ++i)
                texto += p->textoPagina(i);
    }
};

} // namespace velmar::pruebas
