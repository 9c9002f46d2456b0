#pragma once
// The work rows of a document being edited: its header in TransaccionesTemp, its lines in
// TransaccionesDetalleTemp and its serial numbers in MovimientosSerialesTemp. Every opening takes
// a fresh work id from UltimosId.IdTransaccion of the session's company and branch, and the rows
// are found and cleared by that id alone, so two windows or two workstations never share rows.
#include "Conexion.h"
#include "Sesion.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace velmar {

class FilasDeTrabajo {
public:
    FilasDeTrabajo(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // Clears the current work rows and opens a new document of the type dated `fecha`: the work
    // header with the session's defaults and the number only previewed. Returns the work id.
    int nuevoDocumento(int idDocumento, const QDateTime &fecha);
    // Clears the current work rows and copies the saved document (header, lines and serial
    // numbers) into the work tables under a fresh work id, which it returns. Nothing is copied
    // when the document does not exist.
    int cargarDocumento(int idDocumento, int idTransaccion);
    // Deletes the rows of the current work id from the three work tables.
    void borrar() { borrar(idTrabajo_); }
    // Deletes the rows of that work id (a window's earlier document) from the three work tables.
    void borrar(int idTransaccion);

    // One line of a window that types its lines in a buffer, written through to the work table
    // under the current work id and its IdTransaccionDetalle: the row replaced whole. Values whose
    // name is not a column of the work table stay in the buffer.
    void guardarLinea(int idDocumento, const QHash<QString, QVariant> &linea);
    void borrarLinea(int idTransaccionDetalle);
    // The work lines in their order, each with the given names (as the buffer spells them).
    std::vector<QHash<QString, QVariant>> lineas(const QStringList &campos);

    // 0 until a document is opened.
    int idTrabajo() const { return idTrabajo_; }
    // The IdTransaccion of the saved document loaded for modification; empty for a new one.
    std::optional<int> idGuardado() const { return idGuardado_; }

private:
    int abrir();

    db::Conexion &cx_;
    Sesion sesion_;
    int idTrabajo_ = 0;
    std::optional<int> idGuardado_;
};

} // namespace velmar
