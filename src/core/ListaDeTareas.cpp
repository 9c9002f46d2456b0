/*
 * Reads, stores and retires the tasks kept in the table ListaDeTareas. Rows become Tarea values
 * through deFila, whether leer fetches a list or leerTarea a single one. An edit needs two copies:
 * the task as it was read and the task as changed, both handed to grabar. Estatus decides which
 * list a task shows in, and enviarAHistorico moves it from one to the other after checking that it
 * is done and who added it.
 */
#include "ListaDeTareas.h"
#include "CambioDeFila.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

namespace {
// Realizada is true just for a stored 1; a null reads as 0 and so as not done.
Tarea deFila(const QSqlRecord &f) {
    Tarea t;
    t.IdTarea = f.value(QStringLiteral("IdTarea")).toInt();
    t.Texto = f.value(QStringLiteral("Tarea")).toString();
    t.Prioridad = f.value(QStringLiteral("Prioridad")).toString();
    t.FechaComprometida = f.value(QStringLiteral("FechaComprometida")).toDateTime();
    t.AgregadaPor = f.value(QStringLiteral("AgregadaPor")).toString();
    t.AgregadaEn = f.value(QStringLiteral("AgregadaEn")).toDateTime();
    t.AsignadaA = f.value(QStringLiteral("AsignadaA")).toString();
    t.Realizada = f.value(QStringLiteral("Realizada")).toInt() == 1;
    t.Estatus = f.value(QStringLiteral("Estatus")).toString();
    return t;
}
} // namespace

QString ListaDeTareas::consulta(bool historico, bool verTodas) {
    if (historico)
        return verTodas ? QStringLiteral("\r\nselect * from ListaDeTareas\r\nwhere Estatus = 'En Histórico'")
                        : QStringLiteral("\r\nselect * from ListaDeTareas\r\nwhere Estatus = 'En Histórico'\r\nand\r\n"
                                         "((AgregadaPor = :Usuario1\r\nor AsignadaA = :Usuario2)\r\n"
                                         "or AsignadaA = '<Todos>')");
    return verTodas ? QStringLiteral("\r\nselect * from ListaDeTareas\r\nwhere Estatus = 'En Proceso'")
                    : QStringLiteral("\r\nselect * from ListaDeTareas\r\nwhere Estatus = 'En Proceso'\r\n"
                                     "and((AgregadaPor = :Usuario1\r\nor AsignadaA = :Usuario2)\r\n"
                                     "or AsignadaA = '<Todos>')");
}

std::vector<Tarea> ListaDeTareas::leer(bool historico, const QString &usuario, bool verTodas) {
    db::Parametros p;
    // The same user is bound twice, once to match the author and once the assignee.
    if (!verTodas) p = {{"Usuario1", usuario}, {"Usuario2", usuario}};
    QSqlQuery q = cx_.ejecutar(consulta(historico, verTodas) + QStringLiteral("\r\norder by IdTarea"), p);
    std::vector<Tarea> r;
    while (q.next())
        r.push_back(deFila(q.record()));
    return r;
}

// Finds the task by key alone, whatever its Estatus and whoever it belongs to, unlike leer.
std::optional<Tarea> ListaDeTareas::leerTarea(int idTarea) {
    const auto f = cx_.primeraFila(QStringLiteral("select * from ListaDeTareas\r\nwhere IdTarea = :IdTarea\r\n"),
                                   {{"IdTarea", idTarea}});
    if (!f) return std::nullopt;
    return deFila(*f);
}

// Prepares a draft in memory; nothing is stored until grabar. Both dates start at the server time
// given, and the user is author and assignee at once.
Tarea ListaDeTareas::nueva(const QString &usuario, const QDateTime &fechaServidor) {
    Tarea t;
    t.AgregadaPor = usuario;
    t.AsignadaA = usuario;
    t.AgregadaEn = fechaServidor;
    t.FechaComprometida = fechaServidor;
    return t;
}

// A nonzero IdTarea means an update and returns that same key; zero means an insert and returns
// the key PostgreSQL hands back through RETURNING. An update that reports false comes out as
// nullopt. leida matters to the update alone.
std::optional<int> ListaDeTareas::grabar(const Tarea &t, const Tarea &leida) {
    if (t.IdTarea) {
        // Each column goes with the value read and the new one. AgregadaPor, AgregadaEn and
        // Estatus are not listed, so changes to them in the Tarea are not passed on.
        const bool grabada =
            actualizarFilaLeida(cx_, QStringLiteral("ListaDeTareas"), {{"IdTarea", t.IdTarea}},
                                {{QStringLiteral("Tarea"), leida.Texto, t.Texto},
                                 {QStringLiteral("Prioridad"), leida.Prioridad, t.Prioridad},
                                 {QStringLiteral("FechaComprometida"), leida.FechaComprometida, t.FechaComprometida},
                                 {QStringLiteral("AsignadaA"), leida.AsignadaA, t.AsignadaA},
                                 {QStringLiteral("Realizada"), leida.Realizada ? 1 : 0, t.Realizada ? 1 : 0}});
        if (!grabada) return std::nullopt;
        return t.IdTarea;
    }
    // Estatus is not among the inserted columns, so the value set in the Tarea is not sent and the
    // table decides it.
    db::Parametros p{{"Tarea", t.Texto},
                     {"Prioridad", t.Prioridad},
                     {"FechaComprometida", t.FechaComprometida},
                     {"AsignadaA", t.AsignadaA},
                     {"Realizada", t.Realizada ? 1 : 0}};
    p.push_back({"AgregadaPor", t.AgregadaPor});
    p.push_back({"AgregadaEn", t.AgregadaEn});
    return cx_
        .valor(QStringLiteral("INSERT INTO ListaDeTareas (Tarea, Prioridad, FechaComprometida, AsignadaA, Realizada, "
                              "AgregadaPor, AgregadaEn) VALUES (:Tarea, :Prioridad, :FechaComprometida, :AsignadaA, "
                              ":Realizada, :AgregadaPor, :AgregadaEn) RETURNING IdTarea"),
               p)
        .toInt();
}

// Writes the tick by key alone, without the value read before that grabar passes along.
void ListaDeTareas::marcarRealizada(int idTarea, bool realizada) {
    cx_.modificar(QStringLiteral("UPDATE ListaDeTareas SET Realizada = :Realizada WHERE IdTarea = :IdTarea"),
                  {{"Realizada", realizada ? 1 : 0}, {"IdTarea", idTarea}});
}

// Removes the row itself, whereas enviarAHistorico keeps it under another Estatus. An unknown key
// deletes nothing.
void ListaDeTareas::borrar(int idTarea) {
    cx_.modificar(QStringLiteral("DELETE FROM ListaDeTareas WHERE IdTarea = :IdTarea"), {{"IdTarea", idTarea}});
}

// Returns the message to show, or an empty text when there is nothing to tell. The done test comes
// before the author test, so an unfinished task of another user gets the "no esta realizada"
// message.
QString ListaDeTareas::enviarAHistorico(int idTarea, const QString &usuario) {
    const auto fila =
        cx_.primeraFila(QStringLiteral("SELECT Realizada, AgregadaPor FROM ListaDeTareas WHERE IdTarea = :IdTarea"),
                        {{"IdTarea", idTarea}});
    // A task no longer in the table gives the same empty text as a successful move.
    if (!fila) return {};
    if (fila->value(0).toInt() != 1) return QStringLiteral("Esta tarea no esta realizada");
    const QString autor = fila->value(1).toString();
    if (autor != usuario)
        return QStringLiteral("Solo el usuario ") + autor + QStringLiteral(" puede eliminar esta tarea.");
    // The conditions again in the update: another workstation may have unticked it meanwhile.
    if (!cx_.modificar(QStringLiteral("UPDATE ListaDeTareas SET Estatus = 'En Histórico' WHERE IdTarea = :IdTarea "
                                      "AND Realizada = 1 AND AgregadaPor = :Usuario"),
                       {{"IdTarea", idTarea}, {"Usuario", usuario}}))
        return QStringLiteral("Esta tarea no esta realizada");
    return {};
}

} // namespace velmar
