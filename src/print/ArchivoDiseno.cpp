/*
 * Reads, writes and checks print layouts kept as JSON. cargarDiseno starts from the built-in
 * layout and replaces it only when the file passes leerDiseno and then campoFaltante; otherwise
 * the caller gets the built-in one, with a message if the file exists. leerDiseno settles size,
 * format mark and version before Lector walks the content, and turns the Malformado it throws into
 * a reason. escribirDiseno uses the same keys and name tables and leaves out many default values,
 * so a default changed on one side must be changed on the other.
 */
#include "ArchivoDiseno.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace velmar {

namespace {

// Written to every layout and required on reading; a different text here would make the layouts
// already saved unreadable.
const QString Formato = QStringLiteral("velmar-diseno");

// Bounds of what a layout may hold; beyond them the file is refused, not read.
constexpr qint64 BytesMaximos = 4 * 1024 * 1024;
constexpr int GruposMaximos = 32;
// Counted over the whole layout, not per band.
constexpr int ElementosMaximos = 20000;
constexpr int TextoMaximo = 20000;
constexpr double MedidaMaxima = 2000; // mm

// Thrown inside Lector and caught in leerDiseno. razon is a fragment without a full stop, since it
// is set into the sentence "El diseño está dañado: ...".
struct Malformado {
    QString razon;
};

// One row ties an enum value to its name in the file. The same tables serve nombreDe when writing
// and enumerado when reading, so a new value needs a row: without one it would be written as an
// empty name, which reading refuses. Renaming an entry breaks the saved layouts that use it.
template <typename E> struct Nombres {
    E valor;
    const char *nombre;
};

constexpr Nombres<TipoElemento> NombresTipo[] = {
    {TipoElemento::Etiqueta, "etiqueta"},
    {TipoElemento::Campo, "campo"},
    {TipoElemento::Memo, "memo"},
    {TipoElemento::Suma, "suma"},
    {TipoElemento::Cuenta, "cuenta"},
    {TipoElemento::Variable, "variable"},
    {TipoElemento::Sistema, "sistema"},
    {TipoElemento::Imagen, "imagen"},
    {TipoElemento::CodigoBarras, "codigoBarras"},
    {TipoElemento::Linea, "linea"},
    {TipoElemento::Caja, "caja"},
    {TipoElemento::Casilla, "casilla"},
};
constexpr Nombres<ValorSistema> NombresSistema[] = {
    {ValorSistema::Fecha, "fecha"},
    {ValorSistema::Hora, "hora"},
    {ValorSistema::FechaHora, "fechaHora"},
    {ValorSistema::Pagina, "pagina"},
    {ValorSistema::TotalPaginas, "totalPaginas"},
    {ValorSistema::PaginaDeTotal, "paginaDeTotal"},
};
constexpr Nombres<Alineacion> NombresAlineacion[] = {
    {Alineacion::Izquierda, "izquierda"}, {Alineacion::Centro, "centro"}, {Alineacion::Derecha, "derecha"}};
constexpr Nombres<Orientacion> NombresOrientacion[] = {{Orientacion::Vertical, "vertical"},
                                                       {Orientacion::Horizontal, "horizontal"}};

template <typename E, size_t N> QString nombreDe(const Nombres<E> (&tabla)[N], E v) {
    for (const auto &n : tabla)
        if (n.valor == v) return QLatin1String(n.nombre);
    return {};
}

// Walks the JSON tree from the layout down to its elements. In the helpers for texts, flags,
// numbers, names and lists, a missing key takes its default, while a key present with the wrong
// type, null included, throws Malformado. Unknown keys are ignored. An instance serves for one
// layout, because elementos_ is never reset.
class Lector {
public:
    Diseno diseno(const QJsonObject &o) {
        Diseno d;
        d.nombre = texto(o, "nombre");
        d.consulta = texto(o, "consulta");
        // Without the key the default paper stays. The test is needed because objeto refuses a
        // missing key.
        if (o.contains(QLatin1String("papel"))) d.papel = papel(objeto(o, "papel"));
        d.titulo = banda(o, "titulo");
        d.encabezado = banda(o, "encabezado");
        const QJsonArray gs = arreglo(o, "grupos");
        // Checked before any group is read, so an oversized list costs no further work.
        if (gs.size() > GruposMaximos) throw Malformado{QStringLiteral("demasiados grupos")};
        for (const QJsonValue &g : gs)
            d.grupos.push_back(grupo(comoObjeto(g, "grupos")));
        d.detalle = banda(o, "detalle");
        d.resumen = banda(o, "resumen");
        d.pie = banda(o, "pie");
        // A sum or count resets at a group of this layout or never.
        for (const Banda *b : d.bandas())
            for (const Elemento &e : b->elementos)
                if (!e.reinicio.isEmpty() && std::none_of(d.grupos.begin(), d.grupos.end(),
                                                          [&](const Grupo &g) { return g.nombre == e.reinicio; }))
                    throw Malformado{QStringLiteral("el grupo \"%1\" no existe").arg(e.reinicio)};
        return d;
    }

private:
    // Elements read so far in the bands of the layout and of its groups.
    int elementos_ = 0;

    static QJsonObject comoObjeto(const QJsonValue &v, const char *clave) {
        if (!v.isObject()) throw Malformado{QStringLiteral("\"%1\" no es un objeto").arg(QLatin1String(clave))};
        return v.toObject();
    }
    // A missing key fails as well, since an undefined value is not an object; callers with an
    // optional object ask contains first.
    static QJsonObject objeto(const QJsonObject &o, const char *clave) {
        return comoObjeto(o.value(QLatin1String(clave)), clave);
    }
    static QJsonArray arreglo(const QJsonObject &o, const char *clave) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined()) return {};
        if (!v.isArray()) throw Malformado{QStringLiteral("\"%1\" no es una lista").arg(QLatin1String(clave))};
        return v.toArray();
    }
    static QString texto(const QJsonObject &o, const char *clave) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined()) return {};
        if (!v.isString() || v.toString().size() > TextoMaximo)
            throw Malformado{QStringLiteral("\"%1\" no es un texto válido").arg(QLatin1String(clave))};
        return v.toString();
    }
    static bool logico(const QJsonObject &o, const char *clave, bool omision) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined()) return omision;
        if (!v.isBool()) throw Malformado{QStringLiteral("\"%1\" no es verdadero ni falso").arg(QLatin1String(clave))};
        return v.toBool();
    }
    // Both bounds are inclusive: with a minimum of 10, a width of 10 passes and 9.9 is refused.
    // The default is returned without being checked against them.
    static double numero(const QJsonObject &o, const char *clave, double omision, double minimo, double maximo) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined()) return omision;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d < minimo || d > maximo)
            throw Malformado{QStringLiteral("\"%1\" no es una medida válida").arg(QLatin1String(clave))};
        return d;
    }
    template <typename E, size_t N>
    static E enumerado(const QJsonObject &o, const char *clave, const Nombres<E> (&tabla)[N], E omision) {
        const QJsonValue v = o.value(QLatin1String(clave));
        if (v.isUndefined()) return omision;
        // A value that is not a string becomes empty text, matches no name and ends in the
        // exception below.
        const QString t = v.toString();
        for (const auto &n : tabla)
            if (t == QLatin1String(n.nombre)) return n.valor;
        // Cut to 40 characters, as the value comes from the file and could fill the message box.
        throw Malformado{QStringLiteral("\"%1\" no admite el valor \"%2\"").arg(QLatin1String(clave), t.left(40))};
    }

    Papel papel(const QJsonObject &o) {
        Papel p;
        // Each measure left out keeps the value a new Papel has, so a layout may change just one
        // of them.
        p.ancho = numero(o, "ancho", p.ancho, 10, MedidaMaxima);
        p.alto = numero(o, "alto", p.alto, 10, MedidaMaxima);
        p.orientacion = enumerado(o, "orientacion", NombresOrientacion, p.orientacion);
        if (o.contains(QLatin1String("margenes"))) {
            const QJsonObject m = objeto(o, "margenes");
            p.margenIzquierdo = numero(m, "izquierdo", p.margenIzquierdo, 0, MedidaMaxima);
            p.margenSuperior = numero(m, "superior", p.margenSuperior, 0, MedidaMaxima);
            p.margenDerecho = numero(m, "derecho", p.margenDerecho, 0, MedidaMaxima);
            p.margenInferior = numero(m, "inferior", p.margenInferior, 0, MedidaMaxima);
        }
        // Done even when the file gives no margins, because the default ones must fit a small
        // paper too. Equality is refused: margins of 50 and 50 on an effective width of 100 leave
        // nothing to print on.
        if (p.margenIzquierdo + p.margenDerecho >= p.anchoEfectivo() ||
            p.margenSuperior + p.margenInferior >= p.altoEfectivo())
            throw Malformado{QStringLiteral("los márgenes no dejan espacio en el papel")};
        return p;
    }

    // A missing band is a default Banda. An empty object is accepted as well and gives a visible
    // band of height 0 without elements.
    Banda banda(const QJsonObject &padre, const char *clave) {
        Banda b;
        const QJsonValue v = padre.value(QLatin1String(clave));
        if (v.isUndefined()) return b;
        const QJsonObject o = comoObjeto(v, clave);
        b.alto = numero(o, "alto", 0, 0, MedidaMaxima);
        b.visible = logico(o, "visible", true);
        for (const QJsonValue &e : arreglo(o, "elementos")) {
            // Counted before the element is read, so number 20001 stops the reading whichever band
            // it is in.
            if (++elementos_ > ElementosMaximos) throw Malformado{QStringLiteral("demasiados elementos")};
            b.elementos.push_back(elemento(comoObjeto(e, "elementos")));
        }
        return b;
    }

    Grupo grupo(const QJsonObject &o) {
        Grupo g;
        g.nombre = texto(o, "nombre");
        g.campo = texto(o, "campo");
        // Both are required: elements refer to the group by its name in reinicio, and
        // campoFaltante looks its field up in the data.
        if (g.nombre.isEmpty() || g.campo.isEmpty())
            throw Malformado{QStringLiteral("un grupo sin nombre o sin campo")};
        g.mantenerJunto = logico(o, "mantenerJunto", false);
        g.paginaNueva = logico(o, "paginaNueva", false);
        g.reimprimirEncabezado = logico(o, "reimprimirEncabezado", false);
        g.encabezado = banda(o, "encabezado");
        g.pie = banda(o, "pie");
        return g;
    }

    Elemento elemento(const QJsonObject &o) {
        Elemento e;
        // Without this test enumerado would quietly give the element the default type.
        if (!o.contains(QLatin1String("tipo"))) throw Malformado{QStringLiteral("un elemento sin tipo")};
        e.tipo = enumerado(o, "tipo", NombresTipo, e.tipo);
        e.nombre = texto(o, "nombre");
        e.x = numero(o, "x", 0, 0, MedidaMaxima);
        e.y = numero(o, "y", 0, 0, MedidaMaxima);
        e.ancho = numero(o, "ancho", 0, 0, MedidaMaxima);
        e.alto = numero(o, "alto", 0, 0, MedidaMaxima);
        e.texto = texto(o, "texto");
        e.datos = texto(o, "datos");
        e.campo = texto(o, "campo");
        e.formato = texto(o, "formato");
        e.reinicio = texto(o, "reinicio");
        e.calculo = texto(o, "calculo");
        e.archivo = texto(o, "archivo");
        e.sistema = enumerado(o, "sistema", NombresSistema, e.sistema);
        e.alineacion = enumerado(o, "alineacion", NombresAlineacion, e.alineacion);
        e.grosor = numero(o, "grosor", e.grosor, 0, 10);
        if (o.contains(QLatin1String("fuente"))) {
            const QJsonObject f = objeto(o, "fuente");
            e.fuente.familia = texto(f, "familia");
            // A font object without a family takes the default one instead of an empty name.
            if (e.fuente.familia.isEmpty()) e.fuente.familia = Fuente().familia;
            e.fuente.puntos = numero(f, "puntos", e.fuente.puntos, 1, 200);
            e.fuente.negrita = logico(f, "negrita", false);
            e.fuente.cursiva = logico(f, "cursiva", false);
            // A colour that is missing or cannot be parsed keeps the default and does not refuse
            // the layout, unlike the other values. rgba() keeps the transparency, which
            // escribirBanda writes back as #AARRGGBB.
            const QColor color(texto(f, "color"));
            if (color.isValid()) e.fuente.color = color.rgba();
        }
        // These types are refused without a field. A Cuenta is not among them, so it may come
        // without one.
        const bool conCampo = e.tipo == TipoElemento::Campo || e.tipo == TipoElemento::Memo ||
                              e.tipo == TipoElemento::Suma || e.tipo == TipoElemento::Casilla;
        if (conCampo && e.campo.isEmpty()) throw Malformado{QStringLiteral("un elemento sin campo")};
        return e;
    }
};

// Counterpart of Lector::banda and Lector::elemento. Type, position and size are always written;
// the rest only when it differs from what the reader would fill in.
QJsonObject escribirBanda(const Banda &b) {
    QJsonObject o;
    o[QStringLiteral("alto")] = b.alto;
    // Left out when true, the default that banda passes to logico.
    if (!b.visible) o[QStringLiteral("visible")] = false;
    QJsonArray es;
    // Holds the defaults to compare with. elemento also starts from a new Elemento, so a value
    // left out here comes back the same.
    const Elemento base;
    for (const Elemento &e : b.elementos) {
        QJsonObject j;
        j[QStringLiteral("tipo")] = nombreDe(NombresTipo, e.tipo);
        j[QStringLiteral("x")] = e.x;
        j[QStringLiteral("y")] = e.y;
        j[QStringLiteral("ancho")] = e.ancho;
        j[QStringLiteral("alto")] = e.alto;
        const std::pair<const char *, const QString *> textos[] = {
            {"nombre", &e.nombre},   {"texto", &e.texto},       {"datos", &e.datos},     {"campo", &e.campo},
            {"formato", &e.formato}, {"reinicio", &e.reinicio}, {"calculo", &e.calculo}, {"archivo", &e.archivo}};
        for (const auto &[clave, valor] : textos)
            if (!valor->isEmpty()) j[QLatin1String(clave)] = *valor;
        if (e.sistema != base.sistema) j[QStringLiteral("sistema")] = nombreDe(NombresSistema, e.sistema);
        if (e.alineacion != base.alineacion)
            j[QStringLiteral("alineacion")] = nombreDe(NombresAlineacion, e.alineacion);
        if (e.grosor != base.grosor) j[QStringLiteral("grosor")] = e.grosor;
        // The font is compared as a whole; once any part differs, family and size are both
        // written, even if they are the default ones.
        if (e.fuente != base.fuente) {
            QJsonObject f;
            f[QStringLiteral("familia")] = e.fuente.familia;
            f[QStringLiteral("puntos")] = e.fuente.puntos;
            if (e.fuente.negrita) f[QStringLiteral("negrita")] = true;
            if (e.fuente.cursiva) f[QStringLiteral("cursiva")] = true;
            if (e.fuente.color != Fuente().color)
                f[QStringLiteral("color")] = QColor::fromRgba(e.fuente.color).name(QColor::HexArgb);
            j[QStringLiteral("fuente")] = f;
        }
        es.append(j);
    }
    o[QStringLiteral("elementos")] = es;
    return o;
}

// cargarDiseno uses this for each refusal, since in those cases it goes on with the built-in
// layout, as the last sentence tells the user.
QString mensajeCarga(const QString &ruta, const QString &razon) {
    return QStringLiteral("No fue posible leer el diseño %1.\r\n%2\r\nSe usará el diseño incorporado.")
        .arg(QDir::toNativeSeparators(ruta), razon);
}

} // namespace

// razon may be null and is set only on failure. The checks run from the cheapest to the deepest,
// so a file that is not a layout, or is of another version, gets its own message and not one about
// damaged content.
std::optional<Diseno> leerDiseno(const QByteArray &texto, QString *razon) {
    auto falla = [&](const QString &r) -> std::optional<Diseno> {
        if (razon) *razon = r;
        return std::nullopt;
    };
    if (texto.size() > BytesMaximos) return falla(QStringLiteral("El archivo es demasiado grande para ser un diseño."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QLatin1String("formato")).toString() != Formato)
        return falla(QStringLiteral("El archivo no es un diseño de Velmar."));
    const QJsonObject o = doc.object();
    const QJsonValue v = o.value(QLatin1String("version"));
    const double version = v.toDouble(std::nan(""));
    // A version of 1.5, or one given as text, is refused here; whole numbers go on to the
    // comparisons.
    if (!v.isDouble() || version != std::floor(version))
        return falla(QStringLiteral("El archivo no dice su versión de diseño."));
    // The number shown is capped because converting a double beyond the range of qint64 is
    // undefined: a version of 1e300 is shown as 1000000000000000. The lower bound in the next
    // check does the same for negative ones.
    if (version > VersionDiseno)
        return falla(QStringLiteral("El diseño es de una versión más reciente (%1) que la que este programa lee (%2).")
                         .arg(qint64(std::min(version, 1e15)))
                         .arg(VersionDiseno));
    if (version < VersionDiseno)
        return falla(QStringLiteral("El diseño es de una versión anterior (%1) que este programa ya no lee.")
                         .arg(qint64(std::max(version, -1e15))));
    try {
        // A new Lector for each call starts the element count at zero.
        return Lector().diseno(o);
    } catch (const Malformado &m) { return falla(QStringLiteral("El diseño está dañado: %1.").arg(m.razon)); }
}

// Writes the layout as it stands, without checking it against the limits Lector applies.
// QJsonObject sorts its keys, so the order of the assignments does not show in the file; the
// groups are an array and keep theirs.
QByteArray escribirDiseno(const Diseno &d) {
    QJsonObject o;
    o[QStringLiteral("formato")] = Formato;
    o[QStringLiteral("version")] = VersionDiseno;
    o[QStringLiteral("nombre")] = d.nombre;
    if (!d.consulta.isEmpty()) o[QStringLiteral("consulta")] = d.consulta;
    const Papel &p = d.papel;
    QJsonObject papel{{QStringLiteral("ancho"), p.ancho},
                      {QStringLiteral("alto"), p.alto},
                      {QStringLiteral("orientacion"), nombreDe(NombresOrientacion, p.orientacion)}};
    papel[QStringLiteral("margenes")] = QJsonObject{{QStringLiteral("izquierdo"), p.margenIzquierdo},
                                                    {QStringLiteral("superior"), p.margenSuperior},
                                                    {QStringLiteral("derecho"), p.margenDerecho},
                                                    {QStringLiteral("inferior"), p.margenInferior}};
    o[QStringLiteral("papel")] = papel;
    o[QStringLiteral("titulo")] = escribirBanda(d.titulo);
    o[QStringLiteral("encabezado")] = escribirBanda(d.encabezado);
    QJsonArray gs;
    for (const Grupo &g : d.grupos) {
        QJsonObject j{{QStringLiteral("nombre"), g.nombre}, {QStringLiteral("campo"), g.campo}};
        // The three flags are written only when true, as grupo reads a missing one as false.
        if (g.mantenerJunto) j[QStringLiteral("mantenerJunto")] = true;
        if (g.paginaNueva) j[QStringLiteral("paginaNueva")] = true;
        if (g.reimprimirEncabezado) j[QStringLiteral("reimprimirEncabezado")] = true;
        j[QStringLiteral("encabezado")] = escribirBanda(g.encabezado);
        j[QStringLiteral("pie")] = escribirBanda(g.pie);
        gs.append(j);
    }
    o[QStringLiteral("grupos")] = gs;
    o[QStringLiteral("detalle")] = escribirBanda(d.detalle);
    o[QStringLiteral("resumen")] = escribirBanda(d.resumen);
    o[QStringLiteral("pie")] = escribirBanda(d.pie);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and commit puts it in place of the old one, so a failure at
// any step leaves the previous layout intact. The folder must already exist. error may be null and
// is set only on failure.
bool guardarDiseno(const Diseno &diseno, const QString &ruta, QString *error) {
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly) && f.write(escribirDiseno(diseno)) >= 0 && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

// Branch "001", window "Ventas" and report "Fact/A" for e-mail give
// Documentos/001_Ventas_Fact_A_eMail.rtm under the program folder. Only the path is built; nothing
// is looked up on disk.
QString rutaDiseno(const QString &carpetaPrograma, const QString &sucursalNC, const QString &ventana,
                   const QString &informe, bool paraEmail) {
    // The parts are names, never folders: a separator inside one would leave "Documentos".
    auto parte = [](QString s) { return s.replace(u'/', u'_').replace(u'\\', u'_'); };
    const QString nombre = parte(sucursalNC) + u'_' + parte(ventana) + u'_' + parte(informe) +
                           (paraEmail ? QStringLiteral("_eMail.rtm") : QStringLiteral(".rtm"));
    return QDir(carpetaPrograma).filePath(QStringLiteral("Documentos/") + nombre);
}

// Returns the first field the layout uses that the data lack, or an empty text when none is
// missing. Groups are checked before elements.
QString campoFaltante(const Diseno &diseno, const CamposDatos &campos) {
    // Keyed in lower case, so data names match whatever their case; field names are compared the
    // same way in existe.
    QHash<QString, QStringList> porNombre;
    for (auto i = campos.begin(); i != campos.end(); ++i)
        porNombre.insert(i.key().toLower(), i.value());
    auto existe = [&](const QString &datos, const QString &campo) {
        auto i = porNombre.constFind(datos.toLower());
        return i != porNombre.constEnd() && i.value().contains(campo, Qt::CaseInsensitive);
    };
    // A group names no data set of its own, so its field is looked up under the empty name, as for
    // an element without datos.
    for (const Grupo &g : diseno.grupos)
        if (!existe({}, g.campo)) return g.campo;
    // Elements without a field are skipped. A missing one is reported with its data set, as in
    // "lineas.precio", or alone when datos is empty.
    for (const Banda *b : diseno.bandas())
        for (const Elemento &e : b->elementos)
            if (!e.campo.isEmpty() && !existe(e.datos, e.campo))
                return e.datos.isEmpty() ? e.campo : e.datos + u'.' + e.campo;
    return {};
}

// The result can always be used: delArchivo tells whether the layout came from the file, and
// mensaje is filled when a file was there but refused.
DisenoCargado cargarDiseno(const QString &ruta, const Diseno &incorporado, const CamposDatos &campos) {
    DisenoCargado r{incorporado, false, {}};
    QFileInfo info(ruta);
    // No file is the ordinary case and gives no message.
    if (!info.exists()) return r;
    QFile f(ruta);
    // A folder with that name is refused like a file that cannot be opened.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        r.mensaje = mensajeCarga(ruta, QStringLiteral("No se puede abrir el archivo."));
        return r;
    }
    // Looked at before reading, so that a huge file is not loaded into memory.
    if (f.size() > BytesMaximos) {
        r.mensaje = mensajeCarga(ruta, QStringLiteral("El archivo es demasiado grande para ser un diseño."));
        return r;
    }
    QString razon;
    // Reads one byte more than the limit: if the file has grown since the check above, leerDiseno
    // gets 4194305 bytes and refuses it, instead of parsing a cut-off text.
    const auto d = leerDiseno(f.read(BytesMaximos + 1), &razon);
    if (!d) {
        r.mensaje = mensajeCarga(ruta, razon);
        return r;
    }
    // A layout can be well formed and still ask for a field these data do not have; it is refused
    // here, before printing starts.
    const QString falta = campoFaltante(*d, campos);
    if (!falta.isEmpty()) {
        r.mensaje =
            mensajeCarga(ruta, QStringLiteral("El diseño usa el campo \"%1\", que no existe en los datos.").arg(falta));
        return r;
    }
    // Reached only after the checks have passed, so the result never mixes the file's layout with
    // a message.
    r.diseno = *d;
    r.delArchivo = true;
    return r;
}

} // namespace velmar
