/*
 * Creates a customer's copy of a template quotation and can take it back when its message was not
 * sent. crearCopia takes the id and number, inserts the header and then the lines, and reads the
 * change mark, all in one transaction. The CopiaDeCotizacion it returns carries all that
 * deshacerCopia needs to find the copy, tell whether it was touched and give back its number and
 * ids. Both methods go to the numbering before they touch the quotation's rows, so that they queue
 * in the same order.
 */
#include "CotizacionesMasivas.h"
#include "Contadores.h"
#include "CopiaDeFilas.h"
#include "MarcaDeCambio.h"
#include "Numeracion.h"

#include <QHash>

namespace velmar {

namespace {
// Finds the copy's own rows, in Ordenes and OrdenesDetalle alike. The columns carry no table
// alias, so it suits single-table statements, and each of them must bind these four names.
const QString dondeCopia = QStringLiteral(
    "IdCompania = :IdCompania AND IdSucursal = :IdSucursal AND IdDocumento = :IdDocumento AND IdOrden = :IdOrden");
}

CopiaDeCotizacion CotizacionesMasivas::crearCopia(int idOrdenPlantilla, const QString &idCliente) {
    db::Transaccion transaccion(cx_);
    Numeracion numeracion(cx_, sesion_);
    CopiaDeCotizacion copia;
    const int idOrden = copia.IdOrden = numeracion.proximoId(db::IdInterno::IdOrden);
    // The previous number is worked out from the step: with Inc 5 and a new number of 120 it is
    // 115. A null Inc counts as 0, which makes both numbers equal.
    const int numero = copia.Numero = numeracion.proximoNumero(IdDocumentoCotizacion, true);
    // Read under the lock the take holds: the number it replaced, should the copy be undone.
    copia.NumeroAnterior =
        numero - cx_.valor(QStringLiteral("SELECT COALESCE(Inc, 0) FROM Documentos WHERE IdCompania = :c AND "
                                          "IdSucursal = :s AND IdDocumento = :d"),
                           {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumentoCotizacion}})
                     .toInt();
    const QString strNumero = numeracion.aplicarMascarilla(IdDocumentoCotizacion, numero);
    // IdNuevo must stay last: the query for the template's line ids has no such placeholder and
    // passes this list without its final entry.
    const db::Parametros llave{{"IdCompania", sesion_.IdCompania},
                               {"IdSucursal", sesion_.IdSucursal},
                               {"IdDocumento", IdDocumentoCotizacion},
                               {"IdPlantilla", idOrdenPlantilla},
                               {"IdNuevo", idOrden}};
    // The alias T is needed because the header's copy joins Clientes, which has an IdCompania too.
    const QString dondePlantilla =
        QStringLiteral("T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
                       "T.IdOrden = :IdPlantilla");

    // Maps a column to the SQL expression that fills it in the copy: placeholders for the new
    // identity, the database's own clock for the date, and the customer's row C for the contact
    // block. A contact column left out of this map would not take the customer's value.
    const QHash<QString, QString> encabezado{
        {"IdOrden", ":IdNuevo"},
        {"Fecha", cx_.dialecto().ahora()},
        {"Numero", ":Numero"},
        {"strNumero", ":strNumero"},
        {"IdContacto", "C.IdCliente"},
        {"ContactoNombre", "C.ClienteNombre"},
        {"ContactoTelefono1", "C.Telefono1"},
        {"ContactoTelefono2", "C.Telefono2"},
        {"ContactoBeeper", "C.Beeper"},
        {"ContactoCelular", "C.Celular"},
        {"ContactoFax", "C.Fax"},
        {"ContactoEmail", "C.Email"},
        {"ContactoSitioWeb", "C.SitioWeb"},
        {"ContactoDireccion", "C.Direccion"},
        {"ContactoIdPais", "C.IdPais"},
        {"ContactoIdEstado", "C.IdEstado"},
        {"ContactoIdCiudad", "C.IdCiudad"},
        {"ContactoIdZip", "C.IdZip"},
    };
    db::Parametros p = llave;
    p.push_back({"Numero", numero});
    p.push_back({"strNumero", strNumero});
    p.push_back({"IdCliente", idCliente});
    QSqlQuery q = cx_.ejecutar(
        db::copiaDeFilas(QStringLiteral("Ordenes"), QStringLiteral("Ordenes"), encabezado,
                         QStringLiteral("Ordenes T JOIN Clientes C ON C.IdCompania = T.IdCompania AND C.IdCliente = "
                                        ":IdCliente WHERE ") +
                             dondePlantilla),
        p);
    // The inner join yields no row when either the template or the customer is missing, so one
    // count checks both. The throw leaves before confirmar(), and the id and number taken above
    // are not kept.
    if (q.numRowsAffected() != 1)
        throw db::ErrorBaseDatos(
            db::ErrorBaseDatos::Clase::Otro,
            QStringLiteral("No existe la cotización %1 o el cliente %2.").arg(idOrdenPlantilla).arg(idCliente), {});

    // The ids are collected before any line is inserted, because their count sets the size of the
    // id block and their order sets the new positions.
    QList<int> lineas;
    for (QSqlQuery l = cx_.ejecutar(QStringLiteral("SELECT T.IdOrdenDetalle FROM OrdenesDetalle T WHERE ") +
                                        dondePlantilla + QStringLiteral(" ORDER BY T.Posicion, T.IdOrdenDetalle"),
                                    {llave.begin(), llave.end() - 1});
         l.next();)
        lineas << l.value(0).toInt();
    // A copy starts with nothing received: what invoices took from the template stays the template's.
    // Its lines take their ids in the template's order and their place from 1.
    const QString copiaLinea = db::copiaDeFilas(
        QStringLiteral("OrdenesDetalle"), QStringLiteral("OrdenesDetalle"),
        {{"IdOrden", ":IdNuevo"}, {"IdOrdenDetalle", ":IdDetalle"}, {"rCantidad", "0"}, {"Posicion", ":Posicion"}},
        QStringLiteral("OrdenesDetalle T WHERE ") + dondePlantilla +
            QStringLiteral(" AND T.IdOrdenDetalle = :IdViejo"));
    // One block of line ids, so an undone copy can give them back at once.
    copia.Lineas = int(lineas.size());
    copia.PrimeraLinea = numeracion.proximosIds(db::IdInterno::IdOrdenDetalle, copia.Lineas);
    for (int i = 0; i < copia.Lineas; ++i) {
        db::Parametros pl = llave;
        pl.push_back({"IdDetalle", copia.PrimeraLinea + i});
        pl.push_back({"IdViejo", lineas[i]});
        pl.push_back({"Posicion", i + 1});
        cx_.ejecutar(copiaLinea, pl);
    }
    // Read in the transaction that wrote it: what the copy carries until another workstation
    // changes it.
    copia.Marca = cx_.valor(QStringLiteral("SELECT %1 FROM Ordenes WHERE ").arg(db::marcaPorModificadoEn) + dondeCopia,
                            {{"IdCompania", sesion_.IdCompania},
                             {"IdSucursal", sesion_.IdSucursal},
                             {"IdDocumento", IdDocumentoCotizacion},
                             {"IdOrden", idOrden}})
                      .toString();
    transaccion.confirmar();
    return copia;
}

// There are three outcomes. An untouched copy is deleted and the result is true; a changed one
// stays and the result is false; one that somebody else already deleted also gives true, since
// nothing is left to undo.
bool CotizacionesMasivas::deshacerCopia(const CopiaDeCotizacion &copia) {
    const db::Parametros llave{{"IdCompania", sesion_.IdCompania},
                               {"IdSucursal", sesion_.IdSucursal},
                               {"IdDocumento", IdDocumentoCotizacion},
                               {"IdOrden", copia.IdOrden}};
    db::Transaccion t(cx_);
    // The branch's ids first, as every save takes them; then the copy's header, then its lines.
    Numeracion(cx_, sesion_).tomarTurno();
    // The header is locked by an update that changes nothing, as the sales documents' saves lock it
    // before their lines, while it still carries the mark of its creation; the lines go before it
    // (they refer to it).
    const db::Parametros copiaIntacta = [&] {
        // The mark goes into a separate list because the deletes and the last check bind `llave`,
        // and their SQL has no :Marca.
        db::Parametros p = llave;
        p.emplace_back("Marca", copia.Marca);
        return p;
    }();
    // The count of rows is the answer: 1 when the mark still matches and no line has a received
    // quantity, otherwise 0. Testing and locking in one statement leaves no gap in which another
    // workstation could change the header.
    const int tomada = cx_.modificar(
        QStringLiteral("UPDATE Ordenes SET IdOrden = IdOrden WHERE ") + dondeCopia +
            QStringLiteral(" AND %1 = :Marca AND NOT EXISTS (SELECT 1 FROM OrdenesDetalle D WHERE D.IdCompania = "
                           "Ordenes.IdCompania AND D.IdSucursal = Ordenes.IdSucursal AND D.IdDocumento = "
                           "Ordenes.IdDocumento AND D.IdOrden = Ordenes.IdOrden AND COALESCE(D.rCantidad, 0) <> 0)")
                .arg(db::marcaPorModificadoEn),
        copiaIntacta);
    if (tomada == 1) {
        // No mark is tested again here, as the header has been locked since the update above.
        cx_.modificar(QStringLiteral("DELETE FROM OrdenesDetalle WHERE ") + dondeCopia, llave);
        cx_.modificar(QStringLiteral("DELETE FROM Ordenes WHERE ") + dondeCopia, llave);
        // Numbers and ids go back just in this branch: a copy that stays is still using them. The
        // line ids return as one block, from PrimeraLinea on for Lineas ids.
        db::Contadores contadores(cx_);
        contadores.devolverNumero(sesion_.IdCompania, sesion_.IdSucursal, IdDocumentoCotizacion, copia.Numero,
                                  copia.NumeroAnterior);
        contadores.devolverIds(db::IdInterno::IdOrden, copia.IdOrden, 1, sesion_.IdCompania, sesion_.IdSucursal);
        contadores.devolverIds(db::IdInterno::IdOrdenDetalle, copia.PrimeraLinea, copia.Lineas, sesion_.IdCompania,
                               sesion_.IdSucursal);
    }
    // An update that matched nothing does not say why, so the header is looked up by its key
    // alone, without the mark, to tell a changed copy from a deleted one.
    const bool queda =
        tomada == 0 && cx_.primeraFila(QStringLiteral("SELECT 1 FROM Ordenes WHERE ") + dondeCopia, llave).has_value();
    // Confirmed even when nothing was deleted, which ends the transaction and its locks.
    t.confirmar();
    return !queda;
}

QString CotizacionesMasivas::copiaConservada(const CopiaDeCotizacion &copia) {
    return QStringLiteral("La cotización %1 no fue eliminada: otro usuario la modificó mientras se enviaba.")
        .arg(copia.Numero);
}

// The document type is part of the search, so an IdOrden that belongs to another kind of document
// gives 0 as well.
int CotizacionesMasivas::numero(int idOrden) {
    return cx_
        .valor(QStringLiteral("SELECT Numero FROM Ordenes WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal "
                              "AND IdDocumento = :IdDocumento AND IdOrden = :IdOrden"),
               {{"IdCompania", sesion_.IdCompania},
                {"IdSucursal", sesion_.IdSucursal},
                {"IdDocumento", IdDocumentoCotizacion},
                {"IdOrden", idOrden}})
        .toInt();
}

} // namespace velmar
