/*
 * Reads a table page by page into memory, lets one row at a time be edited or added, and writes it
 * back, with a table model on top for grids. `filas_` holds the rows read; an edit works on a
 * copy, `registro_`, which `grabar` passes through `escribir` to become typed values and reach the
 * database. `abrir` comes first, and moving or adding saves a pending edit before going on.
 * `leidas_` counts rows of the server and is the offset of the next page, so it is kept apart from
 * the rows inserted here. The functions at the start read typed numbers strictly.
 */
#include "ConjuntoDatos.h"
#include "CambioDeFila.h"
#include "Formato.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace velmar {

namespace {
ErrorDatos valorInvalido(const Campo &c, const QString &texto) { return ErrorDatos(valorNoValido(texto, c.titulo())); }

// An unset value: null, or empty text.
bool sinValor(const Campo &c, const QVariant &v) {
    return v.isNull() || !v.isValid() || (c.tipo == Campo::Tipo::Texto && v.toString().isEmpty());
}

Dinero comoDinero(const QVariant &v) {
    return v.typeId() == qMetaTypeId<Dinero>() ? v.value<Dinero>() : Dinero::desdeVariant(v);
}

// The same value of a field, whatever type each side was read or typed as (a flag read as 1 and
// set as true, an amount read as a double and typed as an exact amount).
bool mismoValor(const Campo &c, const QVariant &a, const QVariant &b) {
    // With one side unset, the two match only if the other is unset as well: an empty text equals
    // a null, a stored 0 does not.
    if (sinValor(c, a) || sinValor(c, b)) return sinValor(c, a) == sinValor(c, b);
    switch (c.tipo) {
    case Campo::Tipo::Entero:
    case Campo::Tipo::Booleano:
        return a.toLongLong() == b.toLongLong();
    case Campo::Tipo::Dinero:
        return comoDinero(a) == comoDinero(b);
    case Campo::Tipo::Fecha:
        return a.toDate() == b.toDate();
    case Campo::Tipo::FechaHora: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.isValid() && y.isValid()) return x == y;
        // A value that gives no valid time is compared as text at the end.
        break;
    }
    case Campo::Tipo::Texto:
        break;
    }
    return a.toString() == b.toString();
}

QDate fecha(const QString &t) {
    // The day comes first, so "5/3/2024" is the 5th of March. An invalid date returned means that
    // neither format fitted.
    for (const char *formato : {"d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) return d;
    }
    return {};
}
} // namespace

QString valorNoValido(const QString &texto, const QString &campo) {
    return QStringLiteral("El valor \"%1\" no es válido para el campo %2.").arg(texto, campo);
}

namespace {
// The text without its thousands separators; nullopt when a comma stands anywhere else ("12,34",
// "0,0171").
std::optional<QString> sinMiles(const QString &t) {
    // "1,234.5" passes and becomes "1234.5"; "1234,567" is refused, because at most three digits
    // may stand before the first comma.
    static const QRegularExpression miles(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (!t.contains(u',')) return t;
    if (!miles.match(t).hasMatch()) return std::nullopt;
    return QString(t).remove(u',');
}
} // namespace

std::optional<Dinero> leerImporte(const QString &t) {
    // What a clerk types: digits, one point, thousands commas; "1e3" is no amount typed.
    const std::optional<QString> s = textoDeNumero(t);
    if (!s) return std::nullopt;
    return Dinero::desdeTexto(*s);
}

std::optional<QString> textoDeNumero(const QString &texto) {
    // Takes "12", "12.", "12.5" and ".5", with or without a sign. An empty text, a lone sign or a
    // lone point is no number.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const std::optional<QString> s = sinMiles(texto.trimmed());
    if (!s || !numero.match(*s).hasMatch()) return std::nullopt;
    return s;
}

namespace {
// Whether the plain number `s` ("12.50") has no more than `decimales` decimals other than trailing
// zeros: "3.00" is whole.
bool cabenDecimales(const QString &s, int decimales) {
    const qsizetype punto = s.indexOf(u'.');
    if (punto < 0) return true;
    qsizetype fin = s.size();
    while (fin > punto + 1 && s.at(fin - 1) == u'0')
        --fin;
    // For "12.50" the point is at 2 and `fin` drops from 5 to 4, so 4 - 2 - 1 = 1 decimal. For
    // "3.00" it stops just after the point and gives 0.
    return fin - punto - 1 <= decimales;
}
} // namespace

// Decimals are accepted as long as they are zeros: "1,200.00" gives 1200, while "1.5" is refused
// and not rounded.
std::optional<qlonglong> leerEntero(const QString &texto) {
    std::optional<QString> s = textoDeNumero(texto);
    if (!s || !cabenDecimales(*s, 0)) return std::nullopt;
    if (const qsizetype punto = s->indexOf(u'.'); punto >= 0) s->truncate(punto);
    if (s->isEmpty() || s->back() == u'+' || s->back() == u'-') s->append(u'0'); // ".0", "-.0"
    bool ok = false;
    const qlonglong n = QLocale::c().toLongLong(*s, &ok);
    // A number too large for a qlonglong has the right form and is refused here.
    if (!ok) return std::nullopt;
    return n;
}

// A negative `decimales` sets no limit on the decimals; otherwise "2.50" fits in one decimal and
// "2.55" does not.
std::optional<double> leerNumero(const QString &texto, int decimales) {
    const std::optional<QString> s = textoDeNumero(texto);
    if (!s || (decimales >= 0 && !cabenDecimales(*s, decimales))) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(*s, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Turns what an editor or the program left in a field into the field's own type. Values that are
// not text pass unchanged, except that an amount becomes a `Dinero`; text is parsed, and one that
// does not fit throws the `ErrorDatos` that `grabar` reports.
QVariant Campo::interpretar(const QVariant &valor) const {
    if (valor.isNull()) return {};
    if (valor.typeId() != QMetaType::QString) {
        if (tipo == Tipo::Dinero && valor.typeId() != qMetaTypeId<Dinero>())
            return QVariant::fromValue(Dinero::desdeVariant(valor));
        return valor;
    }
    const QString texto = valor.toString();
    const QString t = texto.trimmed();
    // A text field keeps its spaces and becomes null just when it is empty. In the other types,
    // spaces alone also mean no value.
    if (tipo == Tipo::Texto) return texto.isEmpty() ? QVariant() : texto;
    if (t.isEmpty()) return {};
    switch (tipo) {
    case Tipo::Entero: {
        const auto n = leerEntero(t);
        if (!n) throw valorInvalido(*this, texto);
        return *n;
    }
    case Tipo::Dinero: {
        const auto d = leerImporte(t);
        if (!d) throw valorInvalido(*this, texto);
        return QVariant::fromValue(*d);
    }
    case Tipo::Fecha:
    case Tipo::FechaHora: {
        const QDate d = fecha(t);
        if (!d.isValid()) throw valorInvalido(*this, texto);
        return d;
    }
    case Tipo::Booleano: {
        static const QStringList si{QStringLiteral("1"), QStringLiteral("sí"), QStringLiteral("si"),
                                    QStringLiteral("true")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("false")};
        // The stored form is the number 1 or 0, whichever word was typed and in whatever case.
        if (si.contains(t.toLower())) return 1;
        if (no.contains(t.toLower())) return 0;
        throw valorInvalido(*this, texto);
    }
    case Tipo::Texto:
        break;
    }
    return texto;
}

QString textoParaMostrar(const QVariant &valor) {
    if (valor.typeId() == qMetaTypeId<Dinero>()) return valor.value<Dinero>().aTexto(2);
    if (valor.typeId() == QMetaType::QDate) {
        // Written digit by digit: a grid formats thousands of these.
        const QDate d = valor.toDate();
        // Starts as ten slashes; the digits overwrite all but positions 2 and 5.
        QString t(10, u'/');
        auto digitos = [&t](int desde, int n, int ancho) {
            // Filled from the right, which gives the leading zeros: day 7 writes "7" at position 1
            // and "0" at position 0.
            for (int i = desde + ancho - 1; i >= desde; --i, n /= 10)
                t[i] = QChar(u'0' + n % 10);
        };
        digitos(0, d.day(), 2);
        digitos(3, d.month(), 2);
        digitos(6, d.year(), 4);
        return t;
    }
    return valor.toString();
}

QString Campo::mostrar(const QVariant &valor) const {
    // A value held as text, such as one still being typed, is shown as it stands even when the
    // field has a format.
    if (formato.isEmpty() || valor.isNull() || valor.typeId() == QMetaType::QString) return textoParaMostrar(valor);
    return formatear(valor, formato);
}

ModeloGrilla::ModeloGrilla(ConjuntoDatos &conjunto) : conjunto_(conjunto) {}

int ModeloGrilla::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : conjunto_.filasLeidas(); }

int ModeloGrilla::columnCount(const QModelIndex &padre) const {
    return padre.isValid() ? 0 : int(conjunto_.campos().size());
}

QVariant ModeloGrilla::data(const QModelIndex &indice, int rol) const {
    if (!indice.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole)) return {};
    const QVariant &v = conjunto_.valorFila(indice.row(), indice.column());
    const Campo &campo = conjunto_.campos()[size_t(indice.column())];
    // Texts and numbers go as they are; only amounts, dates and fields with a format need ours.
    if (v.typeId() == qMetaTypeId<Dinero>() || v.typeId() == QMetaType::QDate || !campo.formato.isEmpty())
        return campo.mostrar(v);
    return v;
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    return conjunto_.campos()[size_t(seccion)].titulo();
}

bool ModeloGrilla::canFetchMore(const QModelIndex &padre) const {
    // While this is true a view asks for more rows as it scrolls, and `fetchMore` reads one page
    // each time.
    return !padre.isValid() && conjunto_.estado() != ConjuntoDatos::Estado::Cerrado && !conjunto_.completo();
}

void ModeloGrilla::fetchMore(const QModelIndex &padre) {
    if (!padre.isValid()) conjunto_.leerPagina();
}

void ModeloGrilla::sort(int columna, Qt::SortOrder orden) {
    // Sorting opens the set again from its first page, and `abrir` discards the row being edited,
    // so it is refused outside `Consulta`.
    if (columna < 0 || columna >= columnCount() || conjunto_.estado() != ConjuntoDatos::Estado::Consulta) return;
    conjunto_.setOrden(conjunto_.campos()[size_t(columna)].nombre, orden == Qt::DescendingOrder);
    conjunto_.abrir();
}

ConjuntoDatos::ConjuntoDatos(db::Conexion *conexion, QString tabla, std::vector<Campo> campos, QObject *padre)
    : QObject(padre), conexion_(conexion), tabla_(std::move(tabla)), campos_(std::move(campos)), modelo_(*this) {
    // The table and its columns are written into the statements: names of the program, never text
    // a user typed, and checked here so no other kind can get in.
    if (conexion_ && !db::esIdentificador(tabla_)) throw std::invalid_argument("tabla con nombre inválido");
    for (const Campo &c : campos_)
        if (!db::esIdentificador(c.nombre)) throw std::invalid_argument("campo con nombre inválido");
    // Until a caller asks for another order, the rows come by key.
    setOrden({}, false);
}

// Ignores case. An unknown name throws instead of returning -1, so callers can use the result as
// an index directly.
int ConjuntoDatos::indiceCampo(const QString &nombre) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(i);
    throw std::invalid_argument("campo desconocido: " + nombre.toStdString());
}

// `where` goes into the statement as it is, so values belong in `parametros`. Pages read from now
// on use the new filter, and `abrir` must follow so that they do not mix with rows of the old one.
void ConjuntoDatos::setFiltro(QString where, db::Parametros parametros) {
    filtro_ = std::move(where);
    parametros_ = std::move(parametros);
}

void ConjuntoDatos::setOrden(const QString &campo, bool descendente) {
    // The key closes every order, so pages never skip or repeat a row.
    QStringList partes;
    if (!campo.isEmpty())
        partes << campos_[size_t(indiceCampo(campo))].nombre + (descendente ? QStringLiteral(" DESC") : QString());
    // Sorting by Nombre downwards in a table with key Id gives "Nombre DESC, Id". A key that is
    // itself the sort column is not repeated.
    for (const Campo &c : campos_)
        if (c.clave && c.nombre.compare(campo, Qt::CaseInsensitive) != 0) partes << c.nombre;
    orden_ = partes.join(QStringLiteral(", "));
}

QString ConjuntoDatos::select() const {
    QStringList columnas;
    for (const Campo &c : campos_)
        columnas << c.nombre;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(QStringLiteral(", ")), tabla_);
    if (!filtro_.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro_;
    if (!orden_.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden_;
    return sql;
}

// The first page is read inside a model reset, and `abriendo_` keeps `leerPagina` from announcing
// inserted rows in the middle of it. Listeners are told after the reset has ended and a current
// row is set.
void ConjuntoDatos::abrir() {
    cerrar();
    modelo_.beginResetModel();
    estado_ = Estado::Consulta;
    // Without a connection the rows live in memory alone: there is nothing to read, and
    // `leerPagina` returns before it would use the connection.
    completo_ = conexion_ == nullptr;
    leidas_ = insertadas_ = 0;
    abriendo_ = true;
    try {
        leerPagina();
    } catch (...) {
        // A failed read leaves the set closed, and the reset is ended before the error goes on, so
        // views are not left waiting for it.
        estado_ = Estado::Cerrado;
        abriendo_ = false;
        modelo_.endResetModel();
        throw;
    }
    abriendo_ = false;
    modelo_.endResetModel();
    actual_ = filas_.empty() ? -1 : 0;
    if (cambioDeEstado) cambioDeEstado(estado_);
    desplazado();
}

void ConjuntoDatos::cerrar() {
    if (estado_ == Estado::Cerrado) return;
    modelo_.beginResetModel();
    // Without a connection these rows are the data itself and must survive closing and opening.
    if (conexion_) filas_.clear();
    registro_.clear();
    actual_ = -1;
    estado_ = Estado::Cerrado;
    modelo_.endResetModel();
    if (cambioDeEstado) cambioDeEstado(estado_);
}

// Adds the next page to `filas_` and tells whether any row was added. Nothing changes in the set
// until the query has run, so one that throws can be tried again.
bool ConjuntoDatos::leerPagina() {
    if (completo_ || estado_ == Estado::Cerrado) return false;
    const auto &dialecto = conexion_->dialecto();
    QSqlQuery q = conexion_->ejecutar(dialecto.limite(select(), FilasPorPagina, leidas_), parametros_);
    std::vector<std::vector<QVariant>> nuevas;
    nuevas.reserve(FilasPorPagina);
    int leidas = 0;
    while (q.next()) {
        std::vector<QVariant> fila(campos_.size());
        for (size_t i = 0; i < campos_.size(); ++i)
            fila[i] = leido(i, q.value(int(i)));
        // Skipped rows count too: the offset is measured in rows of the server, not in rows kept.
        ++leidas;
        if (insertadas_ > 0 && yaLeida(fila)) continue;
        nuevas.push_back(std::move(fila));
    }
    leidas_ += leidas;
    // A short page is the last one. When the total is an exact multiple of the page size, one more
    // read comes back empty and ends it.
    completo_ = leidas < FilasPorPagina;
    // A page made up of rows already held is not the end, so the next one is tried.
    if (nuevas.empty()) return leidas > 0 && leerPagina();
    const int desde = int(filas_.size());
    if (!abriendo_) modelo_.beginInsertRows({}, desde, desde + int(nuevas.size()) - 1);
    for (auto &f : nuevas)
        filas_.push_back(std::move(f));
    if (!abriendo_) modelo_.endInsertRows();
    return true;
}

QVariant ConjuntoDatos::leido(size_t campo, QVariant v) const {
    if (v.isNull()) return v;
    if (campos_[campo].tipo == Campo::Tipo::Dinero) return QVariant::fromValue(Dinero::desdeVariant(v));
    // A date that arrives as text may carry a time: "2024-03-05 00:00:00" is cut to its first ten
    // characters.
    if (campos_[campo].tipo == Campo::Tipo::Fecha && v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v;
}

// Two rows are the same when all their key columns match, whatever the other columns hold. It goes
// through all the rows held, so `leerPagina` calls it only once a row has been inserted here.
bool ConjuntoDatos::yaLeida(const std::vector<QVariant> &fila) const {
    for (const auto &otra : filas_) {
        bool igual = true;
        for (size_t i = 0; i < campos_.size() && igual; ++i)
            igual = !campos_[i].clave || otra[i] == fila[i];
        if (igual) return true;
    }
    return false;
}

QVariant ConjuntoDatos::valor(int campo) const {
    // During an edit callers see the values being edited, not the row as it was read.
    if (editando()) return registro_[size_t(campo)];
    if (actual_ < 0) return {};
    return filas_[size_t(actual_)][size_t(campo)];
}

void ConjuntoDatos::setValor(int campo, const QVariant &v) {
    if (!editando()) throw std::logic_error("el conjunto no está en edición");
    QVariant &actual = registro_[size_t(campo)];
    // The type counts as well, so a value of another type is a change even if it compares equal.
    // `registroCambiado` goes out on each call, `campoCambiado` only on a change.
    const bool cambio = actual.typeId() != v.typeId() || actual != v;
    actual = v;
    emit registroCambiado();
    if (cambio) emit campoCambiado(campos_[size_t(campo)].nombre);
}

void ConjuntoDatos::ponerEstado(Estado e) {
    estado_ = e;
    if (cambioDeEstado) cambioDeEstado(e);
}

void ConjuntoDatos::desplazado() {
    emit registroCambiado();
    if (alDesplazar) alDesplazar();
}

// Moves to a row, saving a pending edit first and staying put if that is refused. Pages are read
// until the row is reached, and the number is then brought into range: row 500 of 120 ends at 119,
// and -1 at 0. Nothing is signalled if the row is already the current one.
void ConjuntoDatos::ir(int fila) {
    if (estado_ == Estado::Cerrado) return;
    if (editando() && !grabar()) return;
    while (fila >= filasLeidas() && leerPagina()) {}
    if (filas_.empty()) return;
    fila = std::clamp(fila, 0, filasLeidas() - 1);
    if (fila == actual_) return;
    actual_ = fila;
    desplazado();
}

void ConjuntoDatos::ultimo() {
    if (estado_ == Estado::Cerrado) return;
    // Reads the rest of the table, since the last row is known only when no page is left.
    while (leerPagina()) {}
    ir(filasLeidas() - 1);
}

bool ConjuntoDatos::localizar(int campo, const QString &prefijo) {
    const QString buscado = db::plegar(prefijo);
    for (int i = 0;; ++i) {
        // The search starts at the first row and reads pages as it goes, so a text that is not
        // found costs reading the whole table.
        if (i >= filasLeidas() && !leerPagina()) return false;
        if (db::plegar(filas_[size_t(i)][size_t(campo)].toString()).startsWith(buscado)) {
            ir(i);
            return true;
        }
    }
}

void ConjuntoDatos::agregar() {
    if (estado_ == Estado::Cerrado) throw std::logic_error("el conjunto está cerrado");
    if (editando() && !grabar()) return;
    if (antesDeInsertar) {
        try {
            antesDeInsertar();
        } catch (const Abortar &) { return; }
    }
    registro_.assign(campos_.size(), QVariant());
    // The state changes before `alNuevoRegistro` runs, so that it can fill in values with
    // `setValor`, which throws outside an edit. `actual_` keeps the previous row, where `cancelar`
    // returns.
    ponerEstado(Estado::Insercion);
    if (alNuevoRegistro) alNuevoRegistro();
    desplazado();
}

void ConjuntoDatos::editar() {
    if (estado_ != Estado::Consulta || actual_ < 0) return;
    if (antesDeEditar) {
        try {
            antesDeEditar();
        } catch (const Abortar &) { return; }
    }
    // The row in `filas_` stays as it was read: `escribir` needs it to tell what changed and what
    // the database should still hold.
    registro_ = filas_[size_t(actual_)];
    ponerEstado(Estado::Edicion);
}

void ConjuntoDatos::rechazar(const std::function<void(const QString &)> &manejador, const QString &mensaje) {
    // With no handler set the message leaves as an exception, so a refusal does not pass
    // unnoticed.
    if (!manejador) throw ErrorDatos(mensaje);
    manejador(mensaje);
}

QString ConjuntoDatos::condicionClave(db::Parametros &p) const {
    QStringList claves;
    for (size_t i = 0; i < campos_.size(); ++i) {
        if (!campos_[i].clave) continue;
        // The parameters are numbered by field: keys in fields 0 and 2 give "A = :k0 AND B = :k2".
        // The values come from the row as read.
        claves << QStringLiteral("%1 = :k%2").arg(campos_[i].nombre).arg(i);
        p.emplace_back(QStringLiteral("k%1").arg(i), filas_[size_t(actual_)][i]);
    }
    if (claves.isEmpty()) throw std::logic_error("una tabla sin clave no admite cambios");
    return claves.join(QStringLiteral(" AND "));
}

// Fills `fila` with the typed values of `registro_` and writes them as an INSERT or an UPDATE; on
// success `fila` holds the row to keep in memory. `tecleado` is the row as the user left it,
// before `antesDeGrabar` could change it. A refusal is thrown, and `grabar` turns it into a
// message.
void ConjuntoDatos::escribir(std::vector<QVariant> &fila, const std::vector<QVariant> &tecleado) {
    const bool insertando = estado_ == Estado::Insercion;
    const std::vector<QVariant> *original = insertando ? nullptr : &filas_[size_t(actual_)];
    // A value left as it was read is not read again from text.
    auto intacto = [original](const std::vector<QVariant> &r, size_t i) {
        return original && r[i].typeId() == (*original)[i].typeId() && r[i] == (*original)[i];
    };
    bool vacia = true;
    for (size_t i = 0; i < campos_.size(); ++i) {
        fila[i] = intacto(registro_, i) ? (*original)[i] : campos_[i].interpretar(registro_[i]);
        vacia = vacia && fila[i].isNull();
    }
    if (insertando && vacia) throw ErrorDatos(QStringLiteral("Al menos un campo debe contener información."));
    // Without a connection, checking and converting the values is all there is to do; `grabar`
    // keeps the row.
    if (!conexion_) return;
    db::Parametros p;
    if (insertando) {
        QStringList columnas, valores, todas;
        for (size_t i = 0; i < campos_.size(); ++i) {
            todas << campos_[i].nombre;
            // Columns without a value are left out of the INSERT, so that the server applies its
            // defaults, which RETURNING brings back.
            if (fila[i].isNull()) continue;
            columnas << campos_[i].nombre;
            valores << QStringLiteral(":v%1").arg(i);
            p.emplace_back(QStringLiteral("v%1").arg(i), fila[i]);
        }
        // The row as stored, with what the server gave it (an identity key, its defaults): a row
        // kept with no key could never be found again to be corrected or deleted.
        const auto guardada =
            conexion_->primeraFila(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                       .arg(tabla_, columnas.join(QStringLiteral(", ")),
                                            valores.join(QStringLiteral(", ")), todas.join(QStringLiteral(", "))),
                                   p);
        if (guardada)
            for (size_t i = 0; i < campos_.size(); ++i)
                fila[i] = leido(i, guardada->value(int(i)));
        return;
    }
    // Only the changed columns are written, and only while those the user changed still hold what
    // was read: another workstation's change to any other column stays, and one to the same
    // column, or the row deleted meanwhile, refuses this save. What the save itself stamps (audit
    // and replication columns) is written without that check.
    auto cambioDelUsuario = [&](size_t i) {
        // Judged on `tecleado`, so a column that only `antesDeGrabar` changed does not count as
        // the user's. Text that cannot be interpreted does count.
        if (intacto(tecleado, i)) return false;
        try {
            return !mismoValor(campos_[i], campos_[i].interpretar(tecleado[i]), (*original)[i]);
        } catch (const ErrorDatos &) { return true; }
    };
    db::Parametros clave;
    std::vector<ColumnaDeFila> cambiadas;
    for (size_t i = 0; i < campos_.size(); ++i) {
        // The key as it was read finds the row, even when the edit changes the key itself.
        if (campos_[i].clave) clave.emplace_back(campos_[i].nombre, (*original)[i]);
        // Compared by value, so typing "5" over a stored 5 writes nothing.
        if (mismoValor(campos_[i], fila[i], (*original)[i])) continue;
        // Key columns need no check of their own, as the row is already looked up by their old
        // values.
        cambiadas.push_back({campos_[i].nombre, (*original)[i], fila[i], !campos_[i].clave && cambioDelUsuario(i),
                             campos_[i].tipo == Campo::Tipo::Dinero});
    }
    if (clave.empty()) throw std::logic_error("una tabla sin clave no admite cambios");
    if (cambiadas.empty()) return;
    if (!actualizarFilaLeida(*conexion_, tabla_, clave, cambiadas)) {
        // Tells `cancelar` that the row in memory is out of date and has to be read again.
        rechazada_ = true;
        throw ErrorDatos(MensajeRegistroCambiado);
    }
    // From here `fila` carries the new key, if it was changed, and the row is looked up by it. If
    // it cannot be found, `fila` keeps the values just written.
    releer(fila);
}

bool ConjuntoDatos::releer(std::vector<QVariant> &fila) {
    // The row as stored now, with what other workstations changed in the columns not written here.
    QStringList columnas, claves;
    db::Parametros p;
    for (size_t i = 0; i < campos_.size(); ++i) {
        columnas << campos_[i].nombre;
        if (!campos_[i].clave) continue;
        claves << QStringLiteral("%1 = :k%2").arg(campos_[i].nombre).arg(i);
        p.emplace_back(QStringLiteral("k%1").arg(i), fila[i]);
    }
    const auto leida = conexion_->primeraFila(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(columnas.join(QStringLiteral(", ")), tabla_, claves.join(QStringLiteral(" AND "))),
        p);
    if (!leida) return false;
    for (size_t i = 0; i < campos_.size(); ++i)
        fila[i] = leido(i, leida->value(int(i)));
    return true;
}

// Saves the pending edit, and true also means that there was none. The database comes first, and
// the rows in memory and the state change only after it has accepted. On a refusal the set stays
// in its editing state with `registro_` in place, so the user can correct it and save again.
bool ConjuntoDatos::grabar() {
    if (!editando()) return true;
    std::vector<QVariant> fila(campos_.size());
    // What the user left, before the save adds its own values.
    const std::vector<QVariant> tecleado = registro_;
    try {
        // The hook may still change fields with `setValor`, or call the save off without a message
        // by throwing `Abortar`.
        if (antesDeGrabar) antesDeGrabar();
        escribir(fila, tecleado);
    } catch (const Abortar &) { return false; } catch (const ErrorDatos &e) {
        rechazar(errorAlGrabar, e.mensaje());
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        rechazar(errorAlGrabar, e.mensaje());
        return false;
    }
    if (estado_ == Estado::Insercion) {
        // A new row goes to the end of what was read; a later page that reads it again skips it.
        const int n = filasLeidas();
        modelo_.beginInsertRows({}, n, n);
        filas_.push_back(std::move(fila));
        modelo_.endInsertRows();
        actual_ = n;
        // From now on `leerPagina` compares what it reads with the rows held.
        ++insertadas_;
    } else {
        filas_[size_t(actual_)] = std::move(fila);
        emit modelo_.dataChanged(modelo_.index(actual_, 0), modelo_.index(actual_, int(campos_.size()) - 1));
    }
    registro_.clear();
    rechazada_ = false;
    // Back in `Consulta` before the signals, so that listeners calling `valor` get the stored row
    // and not the cleared copy.
    ponerEstado(Estado::Consulta);
    emit registroCambiado();
    if (despuesDeGrabar) despuesDeGrabar();
    return true;
}

void ConjuntoDatos::cancelar() {
    if (!editando()) return;
    if (antesDeCancelar) {
        try {
            antesDeCancelar();
        } catch (const Abortar &) { return; }
    }
    registro_.clear();
    // After another workstation's change refused the save, the row as it is now: its values, or
    // out of the list when it was deleted.
    const bool releerActual = rechazada_ && estado_ == Estado::Edicion && conexion_ && actual_ >= 0;
    rechazada_ = false;
    ponerEstado(Estado::Consulta);
    if (releerActual) {
        std::vector<QVariant> fila = filas_[size_t(actual_)];
        if (releer(fila)) {
            filas_[size_t(actual_)] = std::move(fila);
            emit modelo_.dataChanged(modelo_.index(actual_, 0), modelo_.index(actual_, int(campos_.size()) - 1));
        } else {
            // The rows after the deleted one moved up on the server, so the next page starts one
            // row earlier.
            --leidas_;
            modelo_.beginRemoveRows({}, actual_, actual_);
            filas_.erase(filas_.begin() + actual_);
            modelo_.endRemoveRows();
            // After removing the last of five rows, index 4 becomes 3; after removing the only
            // row, 0 becomes -1, which means no current row.
            actual_ = std::min(actual_, filasLeidas() - 1);
        }
    }
    desplazado();
}

// Deletes the current row, first in the database and then in memory, so a refusal leaves the list
// as it was. It does nothing while a row is being edited or when there is none.
bool ConjuntoDatos::borrar() {
    if (estado_ != Estado::Consulta || actual_ < 0) return false;
    try {
        if (antesDeBorrar) antesDeBorrar();
        if (conexion_) {
            db::Parametros p;
            const QString clave = condicionClave(p);
            conexion_->modificar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabla_, clave), p);
        }
    } catch (const Abortar &) { return false; } catch (const ErrorDatos &e) {
        rechazar(errorAlBorrar, e.mensaje());
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        // A row that other tables refer to gets a message the user can understand; other errors
        // keep their own text.
        rechazar(errorAlBorrar,
                 e.clase() == db::ErrorBaseDatos::Clase::Referencia
                     ? QStringLiteral("Este registro no puede ser borrado, porque tiene relación con otras tablas.")
                     : e.mensaje());
        return false;
    }
    // The server's rows after it moved up by one.
    if (conexion_) --leidas_;
    modelo_.beginRemoveRows({}, actual_, actual_);
    filas_.erase(filas_.begin() + actual_);
    modelo_.endRemoveRows();
    actual_ = std::min(actual_, filasLeidas() - 1);
    desplazado();
    return true;
}

// Removes the spaces around a code held as text in the row being edited, so that " A1 " is saved
// as "A1". Outside an edit, or when the value is not text, it does nothing.
void recortarCodigoNuevo(ConjuntoDatos &datos, const QString &columna) {
    if (!datos.editando()) return;
    const int campo = datos.indiceCampo(columna);
    const QVariant v = datos.valor(campo);
    if (v.typeId() != QMetaType::QString) return;
    // A stored key left as read stays byte for byte; one typed over is a new key.
    if (datos.estado() == ConjuntoDatos::Estado::Edicion && datos.valorFila(datos.actual(), campo) == v) return;
    const QString codigo = v.toString().trimmed();
    // `setValor` is called only when the trimming changed something, as it signals a change of the
    // row on each call.
    if (codigo != v.toString()) datos.setValor(columna, codigo);
}

} // namespace velmar
