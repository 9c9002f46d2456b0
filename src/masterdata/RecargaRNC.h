#pragma once
// Reloading the tax authority's registry (DGII_RNC) from its "|" text file: read as a stream,
// every row replaced in one transaction, so a bad or cancelled file leaves the previous registry
// whole.
#include "Conexion.h"

#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QIODevice;

namespace velmar {

inline constexpr int ColumnasRNC = 10;
using FilaRNC = std::array<QString, ColumnasRNC>;

// One registry record in column order; nullopt and the reason when it is not one: another count
// of fields (a trailing empty field is allowed), no number, or a field longer than its column.
std::optional<FilaRNC> interpretarFilaRNC(const QStringList &campos, QString *razon = nullptr);

struct ResultadoRecargaRNC {
    enum class Estado { Hecho, Cancelado, Rechazado };
    Estado estado = Estado::Rechazado;
    qint64 filas = 0;
    QString mensaje; // for the user
    bool hecho() const { return estado == Estado::Hecho; }
};

class RecargaRNC {
public:
    explicit RecargaRNC(db::Conexion &cx) : cx_(cx) {}
    // Told the bytes read and the total from time to time; returning false cancels.
    std::function<bool(qint64 leidos, qint64 total)> progreso;

    ResultadoRecargaRNC recargar(QIODevice &archivo);
    ResultadoRecargaRNC recargar(const QString &ruta);

private:
    db::Conexion &cx_;
};

} // namespace velmar
