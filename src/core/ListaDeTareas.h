#pragma once
// The shared task list: which tasks a user sees, and the move of a done task to the history.
#include "Conexion.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace velmar {

struct Tarea {
    int IdTarea = 0;
    QString Texto; // column Tarea
    QString Prioridad = QStringLiteral("Normal");
    QDateTime FechaComprometida;
    QString AgregadaPor;
    QDateTime AgregadaEn;
    QString AsignadaA;
    bool Realizada = false;
    QString Estatus;
};

class ListaDeTareas {
public:
    explicit ListaDeTareas(db::Conexion &c) : cx_(c) {}

    // The query of a page ("En Proceso" or "En Histórico"); without `verTodas` it binds
    // :Usuario1 and :Usuario2 to the login name.
    static QString consulta(bool historico, bool verTodas);
    std::vector<Tarea> leer(bool historico, const QString &usuario, bool verTodas);

    // A new task of `usuario`, dated and promised for `fechaServidor`, assigned to the author.
    static Tarea nueva(const QString &usuario, const QDateTime &fechaServidor);
    std::optional<Tarea> leerTarea(int idTarea);
    // Inserts a new task (IdTarea 0) and returns its id. A saved one writes only the columns that
    // differ from `leida` (the task as read before the edit), and only while those still hold what
    // was read: nothing, and nothing written, when another workstation changed one of them or
    // deleted the task.
    std::optional<int> grabar(const Tarea &t, const Tarea &leida = {});
    void marcarRealizada(int idTarea, bool realizada);
    // Deletes the task, whichever page lists it.
    void borrar(int idTarea);

    // Moves a done task of its author to the history. Returns the refusal to show, or empty.
    QString enviarAHistorico(int idTarea, const QString &usuario);

private:
    db::Conexion &cx_;
};

} // namespace velmar
