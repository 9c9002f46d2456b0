#include "RecargaRNC.h"

#include "LectorCsv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace velmar {

namespace {

constexpr int FilasPorSentencia = 100;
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
        if (completo ? !preparado_ : true) {
            if (!q.prepare(insercion(int(pendientes_.size())))) fallo(q);
            if (completo) preparado_ = true;
        }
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

} // namespace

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
        if (fila[size_t(i)].size() > 255)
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
    const qint64 total = archivo.size();
    try {
        db::Transaccion t(cx_);
        cx_.modificar(QStringLiteral("DELETE FROM DGII_RNC"));
        Insertador insertador(cx_);
        plataforma::LectorCsv lector(archivo, '|');
        QStringList campos;
        while (lector.siguiente(campos)) {
            QString razon;
            auto fila = interpretarFilaRNC(campos, &razon);
            if (!fila) {
                r.mensaje = QStringLiteral("La línea %1 del archivo no es del registro de contribuyentes: %2.\n%3")
                                .arg(lector.linea())
                                .arg(razon, Anterior);
                r.filas = 0;
                return r;
            }
            insertador.agregar(std::move(*fila));
            if (++r.filas % FilasPorAviso == 0 && progreso && !progreso(archivo.pos(), total)) {
                r.estado = ResultadoRecargaRNC::Estado::Cancelado;
                r.mensaje = QStringLiteral("Proceso cancelado.\n") + Anterior;
                r.filas = 0;
                return r;
            }
        }
        insertador.terminar();
        if (r.filas == 0) {
            r.mensaje = QStringLiteral("El archivo no tiene registros.\n") + Anterior;
            return r;
        }
        t.confirmar();
    } catch (const plataforma::ErrorCsv &e) {
        r.mensaje = e.mensaje() + u'\n' + Anterior;
        r.filas = 0;
        return r;
    } catch (const db::ErrorBaseDatos &e) {
        r.mensaje = e.mensaje() + u'\n' + Anterior;
        r.filas = 0;
        return r;
    }
    if (progreso) progreso(total, total);
    r.estado = ResultadoRecargaRNC::Estado::Hecho;
    r.mensaje = QStringLiteral("El procesos se realizó satisfactoriamente!");
    return r;
}

} // namespace velmar
