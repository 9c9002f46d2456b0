/*
 * Replaces the whole DGII_RNC table from a text file inside one transaction. LectorEnHilo parses
 * on its own thread and queues batches of rows; recargar takes them on the calling thread, where
 * the database work is done, and passes each row to Insertador, which groups them into multi-row
 * inserts. The threads share the queue, the stop and end flags and the error text under one mutex.
 * Nothing is confirmed until the reader has ended without error and the last rows are sent.
 */
#include "RecargaRNC.h"

#include "Caracteres.h"
#include "LectorCsv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velmar {

namespace {

constexpr int FilasPorSentencia = 100;
// A multiple of FilasPorSentencia: 2000 rows make 20 full statements and leave none pending, so
// only the last batch can need a shorter one.
constexpr int FilasPorAviso = 2000;

const QString Anterior = QStringLiteral("El registro anterior no fue modificado.");

QString insercion(int filas) {
    QString sql = QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, "
                                 "ACTIVIDAD_ECONOMICA, DIRECCION, NUMERO, URBANIZACION, TELEFONO, FECH_CONSTITUCION, "
                                 "ESTATUS) VALUES ");
    for (int i = 0; i < filas; ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
    return sql;
}

// Rows go to the server a statement of many rows at a time; each statement is prepared once.
class Insertador {
public:
    explicit Insertador(db::Conexion &cx) : cx_(cx), lleno_(cx.baseDatos()) {}
    void agregar(FilaRNC &&fila) {
        pendientes_.push_back(std::move(fila));
        if (int(pendientes_.size()) == FilasPorSentencia) enviar();
    }
    void terminar() {
        if (!pendientes_.empty()) enviar();
    }

private:
    void enviar() {
        const bool completo = int(pendientes_.size()) == FilasPorSentencia;
        QSqlQuery resto(cx_.baseDatos());
        QSqlQuery &q = completo ? lleno_ : resto;
        // The full-size statement stays prepared between calls. A shorter one has another number
        // of placeholders, so it is prepared for its single use.
        if (completo ? !preparado_ : true) {
            if (!q.prepare(insercion(int(pendientes_.size())))) fallo(q);
            if (completo) preparado_ = true;
        }
        // Positions run on across the rows: the first field of the second row is position 10, and
        // 100 rows bind 1000 values.
        int i = 0;
        for (const FilaRNC &f : pendientes_)
            for (const QString &v : f)
                q.bindValue(i++, v);
        if (!q.exec()) fallo(q);
        q.finish();
        pendientes_.clear();
    }
    [[noreturn]] void fallo(const QSqlQuery &q) {
        const QSqlError e = q.lastError();
        throw db::traducirError(cx_.motor(), e.nativeErrorCode(), e.text());
    }

    db::Conexion &cx_;
    QSqlQuery lleno_;
    bool preparado_ = false;
    std::vector<FilaRNC> pendientes_;
};

// Reads and checks the file on a thread of its own while the rows already read go to the server,
// so the load takes about as long as the inserts alone. Hands out batches through a short queue.
class LectorEnHilo {
public:
    struct Lote {
        std::vector<FilaRNC> filas;
        qint64 posicion = 0;
    };
    explicit LectorEnHilo(QIODevice &archivo) : archivo_(archivo), hilo_([this] { correr(); }) {}
    // A reader waiting on a full queue wakes, sees parar_ and leaves. The join must come before
    // the members the thread uses are destroyed.
    ~LectorEnHilo() {
        {
            const std::lock_guard<std::mutex> l(mutex_);
            parar_ = true;
        }
        cambio_.notify_all();
        hilo_.join();
    }
    // The next batch; false at the end of the file or at its first fault (then `error()`).
    bool siguiente(Lote &lote) {
        std::unique_lock<std::mutex> l(mutex_);
        cambio_.wait(l, [this] { return !cola_.empty() || fin_; });
        // An error hides the batches still queued: the load will be undone, so inserting them
        // would be wasted work.
        if (!error_.isEmpty() || cola_.empty()) return false;
        lote = std::move(cola_.front());
        cola_.pop_front();
        cambio_.notify_all();
        return true;
    }
    QString error() {
        const std::lock_guard<std::mutex> l(mutex_);
        return error_;
    }

private:
    void correr() {
        QString error;
        try {
            // Plain "|" fields, as the tax authority writes them: a quotation mark is part of a name.
            plataforma::LectorCsv lector(archivo_, '|', plataforma::Comillas::SonLetras);
            QStringList campos;
            Lote lote;
            while (lector.siguiente(campos)) {
                QString razon;
                auto fila = interpretarFilaRNC(campos, &razon);
                if (!fila) {
                    error = QStringLiteral("La línea %1 del archivo no es del registro de contribuyentes: %2.")
                                .arg(lector.linea())
                                .arg(razon);
                    break;
                }
                lote.filas.push_back(std::move(*fila));
                // False means the destructor is already waiting in join, so nobody needs fin_ and
                // the thread can just return.
                if (int(lote.filas.size()) == FilasPorAviso && !entregar(lote)) return;
            }
            if (error.isEmpty() && !lote.filas.empty() && !entregar(lote)) return;
        } catch (const plataforma::ErrorCsv &e) { error = e.mensaje(); }
        const std::lock_guard<std::mutex> l(mutex_);
        // Set with fin_ under one lock, so a caller that sees the end also sees its cause.
        error_ = error;
        fin_ = true;
        cambio_.notify_all();
    }
    bool entregar(Lote &lote) {
        // Read on this thread, the one using the device, and carried with the batch so that the
        // consumer never has to touch the file.
        lote.posicion = archivo_.pos();
        std::unique_lock<std::mutex> l(mutex_);
        // At most 4 batches, 8000 rows, wait here, which bounds the memory used when reading runs
        // ahead of the inserts.
        cambio_.wait(l, [this] { return parar_ || cola_.size() < 4; });
        if (parar_) return false;
        cola_.push_back(std::move(lote));
        lote = {};
        cambio_.notify_all();
        return true;
    }

    QIODevice &archivo_;
    std::mutex mutex_;
    std::condition_variable cambio_;
    std::deque<Lote> cola_;
    bool parar_ = false, fin_ = false;
    QString error_;
    std::thread hilo_; // last: starts once the rest is built
};

} // namespace

// Only surplus blank fields at the end are dropped: 11 fields with a blank last one pass as 10,
// while 9 fields, or 11 with text in the last, are refused. Widths are checked after trimming.
std::optional<FilaRNC> interpretarFilaRNC(const QStringList &campos, QString *razon) {
    const auto rechazo = [razon](const QString &r) {
        if (razon) *razon = r;
        return std::nullopt;
    };
    qsizetype cuantos = campos.size();
    // The registry's lines may end with the separator.
    while (cuantos > ColumnasRNC && campos[cuantos - 1].trimmed().isEmpty())
        --cuantos;
    if (cuantos != ColumnasRNC)
        return rechazo(QStringLiteral("tiene %1 campos en lugar de %2").arg(cuantos).arg(ColumnasRNC));
    FilaRNC fila;
    for (int i = 0; i < ColumnasRNC; ++i) {
        fila[size_t(i)] = campos[i].trimmed();
        if (!db::cabeEn(fila[size_t(i)], 255))
            return rechazo(QStringLiteral("el campo %1 excede 255 caracteres").arg(i + 1));
    }
    if (fila[0].isEmpty()) return rechazo(QStringLiteral("no tiene RNC o cédula"));
    return fila;
}

ResultadoRecargaRNC RecargaRNC::recargar(const QString &ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        ResultadoRecargaRNC r;
        r.mensaje = QStringLiteral("No se pudo abrir el archivo %1.\n%2").arg(ruta, Anterior);
        return r;
    }
    return recargar(archivo);
}

ResultadoRecargaRNC RecargaRNC::recargar(QIODevice &archivo) {
    ResultadoRecargaRNC r;
    // Asked before the reader starts, since from then on the device belongs to its thread.
    const qint64 total = archivo.size();
    const auto rechazar = [&r](const QString &mensaje) {
        r.filas = 0;
        r.mensaje = mensaje + u'\n' + Anterior;
        return r;
    };
    try {
        // Declared first so that it is destroyed last: on an early return the reader is joined
        // before the unconfirmed transaction ends and the deleted rows come back.
        db::Transaccion t(cx_);
        cx_.modificar(QStringLiteral("DELETE FROM DGII_RNC"));
        Insertador insertador(cx_);
        LectorEnHilo lector(archivo);
        LectorEnHilo::Lote lote;
        while (lector.siguiente(lote)) {
            r.filas += qint64(lote.filas.size());
            for (FilaRNC &fila : lote.filas)
                insertador.agregar(std::move(fila));
            if (progreso && !progreso(lote.posicion, total)) {
                r.estado = ResultadoRecargaRNC::Estado::Cancelado;
                return rechazar(QStringLiteral("Proceso cancelado."));
            }
        }
        // siguiente returns false both at the end and at a fault, so the error has to be asked for
        // before confirming.
        if (const QString error = lector.error(); !error.isEmpty()) return rechazar(error);
        insertador.terminar();
        // Without this an empty file would confirm the DELETE and leave no registry.
        if (r.filas == 0) return rechazar(QStringLiteral("El archivo no tiene registros."));
        t.confirmar();
    } catch (const db::ErrorBaseDatos &e) { return rechazar(e.mensaje()); }
    // The data is already confirmed, so the answer is ignored: it is too late to cancel.
    if (progreso) progreso(total, total);
    r.estado = ResultadoRecargaRNC::Estado::Hecho;
    r.mensaje = QStringLiteral("El procesos se realizó satisfactoriamente!");
    return r;
}

} // namespace velmar
