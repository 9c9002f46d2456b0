#pragma once
// The work rows of a document being edited: its header in TransaccionesTemp, its lines in
// TransaccionesDetalleTemp and its serial numbers in MovimientosSerialesTemp. Every opening takes
// a fresh work id from UltimosId.IdTransaccion of the session's company and branch, and the rows
// are found and cleared by that id alone, so two windows or two workstations never share rows.
#include "Conexion.h"
#include "Sesion.h"

#include <QDateTime>
#include <optional>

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
