#pragma once
// "Sucursal": the branches of the session company with their switches and defaults, and the
// document sequences of the branch shown. A saved branch always owns its document types and its
// internal-id row.
#include "TfmDatos.h"

class QTabWidget;

namespace velmar {

class BotoneraDetalle;
class GrillaDetalle;

class TfmSucursal : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmSucursal(TDM &tdm, QWidget *padre = nullptr);

    QTabWidget *pcPaginas;
    ConjuntoDatos *qrDocumentos;
    GrillaDetalle *dxDocumentos;
    BotoneraDetalle *btDocumentos;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void qrDatosAfterPost();
    // The document rows follow the branch shown.
    void abrirDocumentos();
    QString documentosDe_; // company and branch of the document rows read
};

} // namespace velmar
