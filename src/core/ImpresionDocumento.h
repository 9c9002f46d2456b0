#pragma once
// The print of a saved document: the branch's layout file for the window and report when there
// is a usable one (else the built-in layout, after telling why the file was not used), the
// document's rows and the branch letterhead (data set "Sucursal"), sent through the printer
// routing of the document type.
#include "Diseno.h"
#include "DocumentoPaginado.h"
#include "FuenteDatos.h"
#include "ResultadoSalida.h"

#include <QHash>
#include <QSqlRecord>
#include <memory>
#include <optional>
#include <vector>

namespace velmar {

class SalidaDeImpresion;
class TDM;

struct DocumentoAImprimir {
    QString ventana; // the window's name, "fmFacturacion"
    QString informe; // the report's name, "ppRTrans"
    Diseno incorporado;
    FuenteDatos *lineas = nullptr;                        // the master data set
    std::vector<std::pair<QString, FuenteDatos *>> otros; // single-row data sets, by name
    int IdDocumento = 0;
    QString titulo;
    std::optional<int> idTransaccion; // writes the print log once printed
    QHash<QString, QString> textos;   // label name -> text set by code
};

class ImpresionDocumento {
public:
    explicit ImpresionDocumento(TDM &tdm, SalidaDeImpresion *salida = nullptr) : tdm_(tdm), salida_(salida) {}

    // The branch letterhead of printed documents; nullopt when the branch is not found.
    static std::optional<QSqlRecord> Membrete(TDM &tdm);
    // The same as the single-row data set the layouts read ("Sucursal"); no row when not found.
    static FilasEnMemoria MembreteComoFilas(TDM &tdm);

    // The pages of the document with the layout of its file (the e-mail one with `paraEmail`);
    // `delArchivo` receives the file's layout when one was used.
    std::unique_ptr<DocumentoPaginado> paginar(const DocumentoAImprimir &documento, bool paraEmail = false,
                                               std::optional<Diseno> *delArchivo = nullptr);
    ResultadoSalida Imprimir(const DocumentoAImprimir &documento);

private:
    TDM &tdm_;
    SalidaDeImpresion *salida_;
};

} // namespace velmar
