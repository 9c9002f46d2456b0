#pragma once
// The quick list of a master-data list: the grid's visible columns laid out as a report and shown
// in the preview.
#include "Informe.h"

#include <QString>
#include <memory>

class QTableView;

namespace velmar {

class ConjuntoDatos;

class TfmLista {
public:
    // Filter title and sort line of the header ("Ordenado por: ...").
    QString tlFiltro;
    QString tlOrden;

    // The list of the grid's visible columns, landscape from eight columns on.
    std::unique_ptr<DocumentoPaginado> documento(ConjuntoDatos &DataSet, const QTableView &Grid,
                                                 const QString &TituloSistema, const QString &TituloReporte) const;
    void Imprimir(ConjuntoDatos &DataSet, const QTableView &Grid, const QString &TituloSistema,
                  const QString &TituloReporte) const;
};

} // namespace velmar
