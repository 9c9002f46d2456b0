// Query by example gets whatever the user types: the WHERE it builds must hold column names and
// placeholders only, the same text whatever was typed, every typed value travelling as a
// parameter; a value that does not parse is refused with a message.
// Input: the values of the fields below, one per line.
#include "TBrlDbWhere.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace velmar;

namespace {
struct Entorno {
    int argc = 1;
    char nombre[8] = "fuzz";
    char *argv[1] = {nombre};
    QCoreApplication app{argc, argv};
    QTemporaryDir carpeta;
    db::Conexion conexion{[this] {
        db::DatosConexion d;
        d.archivo = carpeta.filePath(QStringLiteral("fuzz.db"));
        return d;
    }()};
    std::unique_ptr<ConjuntoDatos> conjunto;
    TBrlDbWhere where;

    Entorno() {
        if (!conexion.abrir(nullptr, true)) __builtin_trap();
        conexion.ejecutar(QStringLiteral("CREATE TABLE Articulos (IdCompania INTEGER, IdArticulo INTEGER PRIMARY KEY, "
                                         "Nombre VARCHAR(60), Precio NUMERIC(18,4), Fecha DATE, Alta TIMESTAMP, "
                                         "Activo SMALLINT)"));
        using T = Campo::Tipo;
        conjunto =
            std::make_unique<ConjuntoDatos>(&conexion, QStringLiteral("Articulos"),
                                            std::vector<Campo>{{QStringLiteral("IdCompania"), T::Entero, {}},
                                                               {QStringLiteral("IdArticulo"), T::Entero, {}, true},
                                                               {QStringLiteral("Nombre"), T::Texto, {}},
                                                               {QStringLiteral("Precio"), T::Dinero, {}},
                                                               {QStringLiteral("Fecha"), T::Fecha, {}},
                                                               {QStringLiteral("Alta"), T::FechaHora, {}},
                                                               {QStringLiteral("Activo"), T::Booleano, {}}});
        conjunto->abrir();
        where.UsaSucursal = true;
        where.setDataSource(conjunto.get());
        where.StartSearch();
    }
};

// A value of the field's type that surely parses. A text prefix whose part the index folds ends in
// a character with no successor (a surrogate pair, U+FFFF), or is empty, gets no index range, so its
// stand-in is such a text too.
QString valido(Campo::Tipo tipo, const QVariant &interpretado) {
    const db::Dialecto &d = db::dialecto(db::Motor::SQLite);
    const QString texto = interpretado.toString();
    switch (tipo) {
    case Campo::Tipo::Texto:
        return db::finDePrefijo(d.plegarBinario(texto.left(d.plegadoPorIndice(texto)))).isEmpty()
                   ? QStringLiteral("\U0001F600")
                   : QStringLiteral("x");
    case Campo::Tipo::Fecha:
    case Campo::Tipo::FechaHora:
        return QStringLiteral("2024-01-01");
    default:
        return QStringLiteral("1");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Entorno e;
    auto &c = *e.conjunto;
    const QStringList valores = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const auto &campos = c.campos();
    std::vector<QVariant> lleno(campos.size());
    for (size_t i = 0; i < campos.size(); ++i) {
        const QString v = qsizetype(i) < valores.size() ? valores[qsizetype(i)] : QString();
        c.setValor(int(i), v);
        try {
            lleno[i] = campos[i].interpretar(v);
        } catch (const ErrorDatos &) {}
    }
    QString sql;
    try {
        e.where.BuildWhere();
        sql = e.where.WhereString;
    } catch (const ErrorDatos &error) {
        if (!error.mensaje().startsWith(QStringLiteral("El valor \""))) __builtin_trap();
        return 0;
    }
    // The same fields filled with harmless values give the very same text.
    for (size_t i = 0; i < campos.size(); ++i)
        c.setValor(int(i), lleno[i].isNull() ? QString() : valido(campos[i].tipo, lleno[i]));
    e.where.BuildWhere();
    // So nothing typed reached the text.
    if (e.where.WhereString != sql) __builtin_trap();
    return 0;
}
