#pragma once
// Query by example over a data set: the user types values into a blank row and the component
// turns them into a WHERE of the data set's own columns, every typed value bound.
#include "ConjuntoDatos.h"

#include <QHash>
#include <QStringList>

namespace velmar {

class TBrlDbWhere {
public:
    bool UsaCompania = true;
    bool UsaSucursal = false;
    bool UsaAlmacen = false;
    int CurCompania = 0;
    int CurSucursal = 0;
    int CurAlmacen = 0;

    // The conditions last built (column names and parameters only) and their values.
    QString WhereString;
    db::Parametros Parametros;

    // Setting the data set forgets the remembered criteria.
    void setDataSource(ConjuntoDatos *conjunto);
    ConjuntoDatos *dataSource() const { return conjunto_; }
    bool buscando() const { return buscando_; }

    // Enters search mode: a blank criteria row with the data set's insert, post, cancel and
    // new-record handlers set aside, holding the criteria typed last.
    void StartSearch();
    // Builds the WHERE and reopens the data set with it; search mode ends even when the open
    // fails. A value that does not parse throws ErrorDatos naming the field and runs nothing
    // (search mode stays on, with what was typed).
    void ApplyWhere();
    // Leaves search mode and reopens the data set with its current condition.
    void CancelSearch();
    void ClearCriteria();
    // Rows the typed criteria select (outside search mode, the rows the data set selects).
    int CountRecords();
    // WhereString and Parametros from the criteria row; remembers the criteria.
    void BuildWhere();
    // The company, branch and warehouse conditions alone, as switched on: the rows the window may
    // show at all, before any search and after one.
    void CondicionFija(QStringList &condiciones, db::Parametros &parametros) const;

private:
    void restaurarManejadores();

    ConjuntoDatos *conjunto_ = nullptr;
    bool buscando_ = false;
    QHash<QString, QString> ultimosCriterios_;
    struct Manejadores {
        std::function<void()> antesDeGrabar, antesDeCancelar, antesDeInsertar, alNuevoRegistro;
    } guardados_;
};

} // namespace velmar
