/*
 * Lays out a report design and its data rows as pages of drawing records. Bands are first
 * compiled, which registers the fonts, pictures and accumulators that later steps refer to by
 * position. Row by row they are then evaluated into pieces and either placed on the open page or
 * held in a block while their group is kept together. A band carries its row and the group headers
 * to repeat, so a page it opens later still shows the right ones. A measuring run follows the same
 * path without writing records and supplies the page total for layout on demand.
 */
#include "Informe.h"

#include "Caracteres.h"
#include "CodigoBarras.h"
#include "Conexion.h" // Dinero as a QVariant
#include "Formato.h"

#include <QFontMetricsF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace velmar {

namespace {

// Millimetres to tenths, rounded: 12.34 becomes 123. The clamp keeps the result within int.
int u(double mm) { return int(std::lround(std::clamp(mm, -1e6, 1e6) * 10)); }
// Record coordinates have 16 bits; clamping keeps a large value from wrapping round to a negative
// one.
int16_t c16(int v) { return int16_t(std::clamp(v, -32000, 32000)); }

using Fila = std::shared_ptr<const QVariantList>;

// A record in the making: its place is still relative to the band and its text is kept apart until
// poner writes both to a page.
struct Pieza {
    Registro r;
    int y = 0; // from the band's top, 0.1 mm; bands of long memos outgrow Registro's range
    QString texto;
};

struct BandaEvaluada;
using BandaPtr = std::shared_ptr<BandaEvaluada>;
using Encabezados = std::vector<BandaPtr>;

struct BandaEvaluada {
    int alto = 0;
    std::vector<Pieza> piezas;
    bool divisible = false;
    // Asks for a fresh page; granted when the open one already has content.
    bool paginaNueva = false;
    bool esContenido = true; // false for the title: a first group may still share its page
    // Row shown by the header of a page this band opens, and by the footer of a page it is the
    // last to be placed on.
    Fila fila;
    // Headers of the groups it belongs to that are repeated on a new page.
    std::shared_ptr<const Encabezados> reimprimir;
};

// Bands of a group kept together, placed as one. One already taller than a page flows instead:
// it would be placed the same way once complete, so what it holds is placed at once and the rest
// as it comes.
struct Bloque {
    // One of the two is set: a band, or an inner group that closed while this one was still held.
    struct Item {
        BandaPtr banda;
        std::unique_ptr<Bloque> bloque;
    };
    std::vector<Item> items;
    int alto = 0;
    // Once true the block stays empty, as its bands go straight to the page.
    bool fluye = false;
    void agregar(Item i) {
        alto += i.banda ? i.banda->alto : i.bloque->alto;
        items.push_back(std::move(i));
    }
    // First band in placing order, searched depth first; null while nothing is held. It decides
    // the page break before the block and the headers repeated above it.
    BandaEvaluada *primera() const {
        for (const Item &i : items) {
            BandaEvaluada *b = i.banda ? i.banda.get() : i.bloque->primera();
            if (b) return b;
        }
        return nullptr;
    }
};

// An element whose names are resolved once to positions, so reading its field for a row needs no
// search. It points into the design and the report, which must outlive it.
struct ElementoC {
    const Elemento *e = nullptr;
    int datos = -1; // -1 master, else position among the single-row data sets
    int campo = -1;
    int acumulador = -1;
    uint16_t fuente = 0;
    int imagen = -1;
    const Calculo *calculo = nullptr;
    QString texto;
};

struct BandaC {
    const Banda *banda = nullptr;
    std::vector<ElementoC> elementos;
    bool divisible = false;
};

struct Acumulador {
    int campo = -1;
    int grupo = -1; // reset when this group starts; -1 never
    bool cuenta = false;
    Dinero suma;
    qint64 n = 0;
};

// A number is true when its decimal text has a nonzero digit: "0.00" is false, "-0.5" true. Other
// values use QVariant's own conversion.
bool verdadero(const QVariant &v) {
    const QString d = textoDecimal(v);
    if (!d.isEmpty()) return std::any_of(d.begin(), d.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return v.toBool();
}

// Adds words to a line while it fits the width. Runs of spaces shrink to one, and an empty
// paragraph still gives an empty line, so blank lines keep their height.
QStringList envolver(const QString &texto, const QFontMetricsF &fm, double ancho) {
    QStringList r;
    QString limpio = texto;
    limpio.remove(u'\r');
    for (const QString &parrafo : limpio.split(u'\n')) {
        QString linea;
        for (QString w : parrafo.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidato = linea.isEmpty() ? w : linea + u' ' + w;
            if (fm.horizontalAdvance(candidato) <= ancho) {
                linea = candidato;
                continue;
            }
            if (!linea.isEmpty()) r << linea;
            // A word wider than the column is cut by whole characters: never between the two
            // halves of a letter beyond U+FFFF.
            auto largo = [&w](qsizetype i) { return i + db::unidadesDelCaracter(w, i); };
            while (largo(0) < w.size() && fm.horizontalAdvance(w) > ancho) {
                // Starts from one whole character even if that alone is too wide, so each pass
                // shortens the word and the loop ends.
                qsizetype n = largo(0);
                while (n < w.size() && fm.horizontalAdvance(w.left(largo(n))) <= ancho)
                    n = largo(n);
                r << w.left(n);
                w = w.mid(n);
            }
            // The rest of a cut word opens the next line, where following words may join it.
            linea = w;
        }
        r << linea;
    }
    return r;
}

} // namespace

// Lays out the pages in order, a few at a time if asked: `avanzar` goes on until page `pagina`
// (0-based) is complete. A measuring one writes no records: it only counts the pages, which the
// band heights alone decide.
class Paginador : public ContextoCalculo {
public:
    // Keeps references to the report and the document, so both must outlive it.
    Paginador(const Informe &informe, DocumentoPaginado &doc, bool soloMedir)
        : inf_(informe), d_(informe.diseno_), doc_(&doc), medir_(soloMedir) {}
    // To be called once, before the first `avanzar`.
    void iniciar();
    // False once every page is laid out.
    bool avanzar(size_t pagina);
    QVariant valor(const QString &campo, const QString &datos) const override;

private:
    BandaC compilar(const Banda &b);
    uint16_t fuente(const Fuente &f);
    QVariant valorDe(const ElementoC &c, const Fila &fila) const;
    int imagenDeBlob(const QVariant &v);
    BandaPtr evaluar(const BandaC &bc, const Fila &fila);
    Fila leerFila() const;

    void emitir(BandaPtr b);
    void abrirGrupo(size_t g, const Fila &fila);
    void cerrarGrupo(size_t g, const Fila &fila);
    void colocar(const BandaPtr &b);
    void colocarBloque(const Bloque &bl);
    void soltarBloques();
    void poner(const std::vector<Pieza> &piezas, int y);
    void abrirPagina(const BandaEvaluada *causa);
    void cerrarPagina();
    int altoCabecera(const BandaEvaluada *causa) const;

    const Informe &inf_;
    const Diseno &d_;
    DocumentoPaginado *doc_;
    const bool medir_;
    // Index i means the same font in claves_, metricas_ and the document's fonts and colours.
    std::vector<Fuente> claves_;
    std::vector<QFontMetricsF> metricas_;
    QHash<QByteArray, int> blobs_;
    QHash<QString, int> archivos_;
    std::vector<Acumulador> acumuladores_;
    std::vector<QVariantList> otros_;
    std::vector<QStringList> camposOtros_;
    int camposPrincipal_ = 0;
    QDateTime fechaHora_;

    BandaC titulo_, encabezado_, detalle_, resumen_, pie_;
    std::vector<BandaC> encabezadosGrupo_, piesGrupo_;
    std::vector<int> claveGrupo_;

    // Row that calculations read through `valor` while a band is evaluated.
    Fila filaActual_;
    // Headers to repeat for bands evaluated from now on; the stack keeps the list as it was before
    // each open group.
    std::shared_ptr<const Encabezados> reimprimir_;
    std::vector<std::shared_ptr<const Encabezados>> pilaReimprimir_;
    // Open groups kept together, outermost first.
    std::vector<std::unique_ptr<Bloque>> bloques_;

    // hay_ tells that the source stands on a row not yet laid out, primera_ that no row has been
    // laid out.
    bool hay_ = false, primera_ = true, terminado_ = false;
    Fila anterior_;
    bool abierta_ = false;
    // Whether the open page holds a band that counts as content; page headers, repeated group
    // headers and the title do not.
    bool contenido_ = false;
    // Next free position, top margin and end of the body where the footer begins, in 0.1 mm from
    // the paper's top.
    int y_ = 0, arriba_ = 0, cuerpoFin_ = 0;
    Fila filaUltima_;
};

// Finds or adds a font. The lists grow together, so one index serves for drawing and for measuring
// memos.
uint16_t Paginador::fuente(const Fuente &f) {
    for (size_t i = 0; i < claves_.size(); ++i)
        if (claves_[i] == f) return uint16_t(i);
    claves_.push_back(f);
    doc_->fuentes().push_back(fuenteCentesimas(f.familia, f.puntos, f.negrita, f.cursiva));
    doc_->colores().push_back(f.color);
    metricas_.emplace_back(doc_->fuentes().back());
    return uint16_t(claves_.size() - 1);
}

// Resolves a band's elements before the master data set is walked, and creates one accumulator for
// each sum or count.
BandaC Paginador::compilar(const Banda &b) {
    BandaC bc;
    bc.banda = &b;
    for (const Elemento &e : b.elementos) {
        ElementoC c;
        c.e = &e;
        if (!e.campo.isEmpty()) {
            if (e.datos.isEmpty()) {
                c.campo = inf_.principal_ ? inf_.principal_->indice(e.campo) : -1;
            } else {
                for (size_t i = 0; i < inf_.otros_.size(); ++i)
                    if (inf_.otros_[i].nombre.compare(e.datos, Qt::CaseInsensitive) == 0) {
                        c.datos = int(i);
                        c.campo = inf_.otros_[i].datos->indice(e.campo);
                        break;
                    }
            }
        }
        c.fuente = fuente(e.fuente);
        switch (e.tipo) {
        case TipoElemento::Etiqueta:
            // A text supplied under the label's name replaces the design's, even when it is empty.
            c.texto = !e.nombre.isEmpty() && inf_.textos_.contains(e.nombre) ? inf_.textos_.value(e.nombre) : e.texto;
            break;
        case TipoElemento::Memo:
            bc.divisible = true;
            break;
        case TipoElemento::Suma:
        case TipoElemento::Cuenta: {
            Acumulador a;
            a.cuenta = e.tipo == TipoElemento::Cuenta;
            // Master fields add up; a field of a single-row data set leaves -1 here, and its sum
            // stays zero.
            a.campo = c.datos == -1 ? c.campo : -1;
            // With an empty or unmatched group name the total runs through the whole report.
            for (size_t g = 0; g < d_.grupos.size(); ++g)
                if (!e.reinicio.isEmpty() && d_.grupos[g].nombre == e.reinicio) a.grupo = int(g);
            acumuladores_.push_back(a);
            c.acumulador = int(acumuladores_.size() - 1);
            break;
        }
        case TipoElemento::Variable: {
            // The pointer leads into the report's own hash, which must not change while the layout
            // goes on.
            auto i = inf_.calculos_.constFind(e.calculo);
            if (i != inf_.calculos_.constEnd()) c.calculo = &i.value();
            break;
        }
        case TipoElemento::Imagen:
            // Each file is loaded once and shared by its elements. Without a file the index stays
            // -1, and the picture comes from the field's bytes instead.
            if (!e.archivo.isEmpty()) {
                auto i = archivos_.constFind(e.archivo);
                if (i == archivos_.constEnd()) {
                    doc_->imagenes().push_back(QImage(e.archivo));
                    i = archivos_.insert(e.archivo, int(doc_->imagenes().size() - 1));
                }
                c.imagen = i.value();
            }
            break;
        default:
            break;
        }
        bc.elementos.push_back(c);
    }
    return bc;
}

// The row may be null when a page opens before any band was placed, and is empty when there are no
// data rows; both give an empty value.
QVariant Paginador::valorDe(const ElementoC &c, const Fila &fila) const {
    if (c.campo < 0) return {};
    const QVariantList *vs = c.datos < 0 ? fila.get() : &otros_[size_t(c.datos)];
    return vs && c.campo < vs->size() ? vs->at(c.campo) : QVariant();
}

// Lets calculations read fields by name. Master values come from the row of the band being
// evaluated, not from the data set, which has already moved on when a group footer is worked out.
QVariant Paginador::valor(const QString &campo, const QString &datos) const {
    if (datos.isEmpty()) {
        const int i = inf_.principal_ ? inf_.principal_->indice(campo) : -1;
        return filaActual_ && i >= 0 && i < filaActual_->size() ? filaActual_->at(i) : QVariant();
    }
    // Their names and fields were read at the start: the data sets may be gone by now.
    for (size_t k = 0; k < inf_.otros_.size(); ++k)
        if (inf_.otros_[k].nombre.compare(datos, Qt::CaseInsensitive) == 0) {
            const QStringList &cs = camposOtros_[k];
            for (qsizetype i = 0; i < cs.size(); ++i)
                if (cs[i].compare(campo, Qt::CaseInsensitive) == 0)
                    return i < otros_[k].size() ? otros_[k][i] : QVariant();
            return {};
        }
    return {};
}

int Paginador::imagenDeBlob(const QVariant &v) {
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty()) return -1;
    // A logo repeats on every page: one picture for all of them.
    auto i = blobs_.constFind(bytes);
    if (i == blobs_.constEnd()) {
        doc_->imagenes().push_back(QImage::fromData(bytes));
        i = blobs_.insert(bytes, int(doc_->imagenes().size() - 1));
    }
    return i.value();
}

// Works a compiled band out for one row, with the accumulators as they stand at the call.
// Evaluating earlier or later than the adding of a row therefore changes the totals shown.
BandaPtr Paginador::evaluar(const BandaC &bc, const Fila &fila) {
    auto b = std::make_shared<BandaEvaluada>();
    b->fila = fila;
    b->reimprimir = reimprimir_;
    b->divisible = bc.divisible;
    // A hidden band has no height or pieces but is still passed on, so a hidden group header can
    // still start a new page.
    if (!bc.banda->visible) return b;
    const int altoBanda = u(bc.banda->alto);
    b->alto = altoBanda;
    // Only a memo changes a band's height, and only a band with one is split over pages.
    if (medir_ && !bc.divisible) return b;
    filaActual_ = fila;
    const double izquierda = d_.papel.margenIzquierdo;
    for (const ElementoC &c : bc.elementos) {
        const Elemento &e = *c.e;
        Pieza p;
        p.y = u(e.y);
        // The left margin is included here; the vertical place is added by poner, once the band's
        // position on the page is known.
        p.r.x = c16(u(izquierda + e.x));
        p.r.ancho = c16(u(e.ancho));
        p.r.alto = c16(u(e.alto));
        p.r.estilo = c.fuente;
        p.r.banderas = uint8_t(e.alineacion);
        switch (e.tipo) {
        case TipoElemento::Etiqueta:
            p.texto = c.texto;
            break;
        case TipoElemento::Campo:
            p.texto = formatear(valorDe(c, fila), e.formato);
            break;
        case TipoElemento::Memo: {
            const QFontMetricsF &fm = metricas_[c.fuente];
            // Font metrics are in hundredths of a millimetre, hence the width times 100; line
            // spacing over 10 gives the records' tenths.
            const QStringList lineas = envolver(formatear(valorDe(c, fila), e.formato), fm, e.ancho * 100);
            const double alto = fm.lineSpacing() / 10.0;
            // Rounded up, so a line that passes the page end by a fraction counts as not fitting.
            p.r.alto = c16(int(std::ceil(alto)));
            for (qsizetype i = 0; i < lineas.size(); ++i) {
                Pieza l = p;
                // Rounded from the exact multiple so that errors do not pile up: a spacing of 42.4
                // puts lines at 0, 42, 85 and 127.
                l.y = u(e.y) + int(std::lround(double(i) * alto));
                l.texto = lineas[i];
                b->piezas.push_back(std::move(l));
            }
            // The blank space designed below the memo is kept as it grows. In a band of 100 with a
            // memo at 10 and 50 high, 40 remain below; five lines of 42 then give 10 + 210 + 40 =
            // 260.
            const int debajo = std::max(0, altoBanda - u(e.y + e.alto));
            b->alto = std::max(b->alto, u(e.y) + int(std::lround(double(lineas.size()) * alto)) + debajo);
            continue;
        }
        case TipoElemento::Suma:
        case TipoElemento::Cuenta: {
            const Acumulador &a = acumuladores_[size_t(c.acumulador)];
            p.texto = formatear(a.cuenta ? QVariant(a.n) : QVariant::fromValue(a.suma), e.formato);
            break;
        }
        case TipoElemento::Variable:
            p.texto = c.calculo ? formatear((*c.calculo)(*this), e.formato) : QString();
            break;
        case TipoElemento::Sistema:
            switch (e.sistema) {
            case ValorSistema::Fecha:
                p.texto = formatear(fechaHora_, e.formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.formato);
                break;
            case ValorSistema::Hora:
                p.texto = formatear(fechaHora_, e.formato.isEmpty() ? QStringLiteral("h:nn AM/PM") : e.formato);
                break;
            case ValorSistema::FechaHora:
                p.texto =
                    formatear(fechaHora_, e.formato.isEmpty() ? QStringLiteral("dd/mm/yyyy h:nn AM/PM") : e.formato);
                break;
            default:
                p.r.tipo = Registro::TextoSistema;
                // Carries no text, since the page total is unknown during layout; the kind is
                // added to the alignment as 0, 4 or 8.
                p.r.banderas |= uint8_t(e.sistema == ValorSistema::Pagina         ? 0
                                        : e.sistema == ValorSistema::TotalPaginas ? 4
                                                                                  : 8);
            }
            break;
        case TipoElemento::Imagen: {
            const int i = c.imagen >= 0 ? c.imagen : imagenDeBlob(valorDe(c, fila));
            if (i < 0) continue;
            p.r.tipo = Registro::Imagen;
            p.r.inicio = uint32_t(i);
            break;
        }
        case TipoElemento::CodigoBarras:
            p.r.tipo = Registro::Barras;
            p.texto = textoCode39(e.campo.isEmpty() ? e.texto : valorDe(c, fila).toString());
            break;
        case TipoElemento::Linea:
        case TipoElemento::Caja:
        case TipoElemento::Casilla:
            p.r.tipo = e.tipo == TipoElemento::Linea  ? Registro::Linea
                       : e.tipo == TipoElemento::Caja ? Registro::Rectangulo
                                                      : Registro::Casilla;
            // These shapes use the style for their thickness, where 0.25 becomes 25, and the flags
            // for the tick instead of the alignment.
            p.r.estilo = uint16_t(std::clamp(std::lround(e.grosor * 100), 0L, 10000L));
            p.r.banderas = e.tipo == TipoElemento::Casilla && verdadero(valorDe(c, fila)) ? 1 : 0;
            break;
        }
        b->piezas.push_back(std::move(p));
    }
    return b;
}

// Copies the row, because held bands, group footers and page footers need it after the data set
// has moved on.
Fila Paginador::leerFila() const {
    auto f = std::make_shared<QVariantList>();
    f->reserve(camposPrincipal_);
    for (int i = 0; i < camposPrincipal_; ++i)
        f->push_back(inf_.principal_->valor(i));
    return f;
}

// Writes a band's pieces to the last page with the band's position added. A measuring run stops at
// once, so callers need no check of their own.
void Paginador::poner(const std::vector<Pieza> &piezas, int y) {
    if (medir_) return;
    Pagina &pag = doc_->paginas().back();
    for (const Pieza &p : piezas) {
        // Works on a copy, since a repeated header is placed from the same pieces on several
        // pages.
        Registro r = p.r;
        r.y = c16(y + p.y);
        if (r.tipo == Registro::Texto || r.tipo == Registro::Barras) {
            if (p.texto.isEmpty()) continue;
            const QByteArray t = p.texto.toUtf8();
            // Start and length count UTF-8 bytes in the page's shared text, not characters.
            r.inicio = uint32_t(pag.textos.size());
            r.largo = uint32_t(t.size());
            pag.textos += t;
        }
        pag.registros.push_back(r);
    }
}

// Height taken above the body of a page opened for this band: the page header as designed plus the
// repeated group headers.
int Paginador::altoCabecera(const BandaEvaluada *causa) const {
    int h = d_.encabezado.visible ? u(d_.encabezado.alto) : 0;
    if (causa && causa->reimprimir)
        for (const BandaPtr &b : *causa->reimprimir)
            h += b->alto;
    return h;
}

// Starts a page with its header and the group headers that the given band carries. They come from
// the band and not from reimprimir_, because a held band may be placed after its group has closed.
void Paginador::abrirPagina(const BandaEvaluada *causa) {
    doc_->paginas().emplace_back();
    abierta_ = true;
    // Headers are not content, so a band that still does not fit is placed here instead of asking
    // for yet another page.
    contenido_ = false;
    y_ = arriba_;
    if (causa) filaUltima_ = causa->fila;
    const auto enc = evaluar(encabezado_, filaUltima_);
    poner(enc->piezas, y_);
    y_ += enc->alto;
    if (causa && causa->reimprimir)
        for (const BandaPtr &b : *causa->reimprimir) {
            poner(b->piezas, y_);
            y_ += b->alto;
        }
}

// The footer goes at the fixed end of the body, whose room was set aside in iniciar, with the row
// of the last band placed.
void Paginador::cerrarPagina() {
    const auto pie = evaluar(pie_, filaUltima_);
    poner(pie->piezas, cuerpoFin_);
    Pagina &pag = doc_->paginas().back();
    pag.registros.shrink_to_fit();
    pag.textos.squeeze();
    abierta_ = false;
}

// Places a band at the next free position. One that cannot be split moves whole to a new page, or
// runs past the end if the open page has no content yet.
void Paginador::colocar(const BandaPtr &b) {
    if (!abierta_) abrirPagina(b.get());
    if (b->paginaNueva && contenido_) {
        cerrarPagina();
        abrirPagina(b.get());
    }
    if (b->alto > cuerpoFin_ - y_) {
        if (!b->divisible) {
            if (contenido_) {
                cerrarPagina();
                abrirPagina(b.get());
            }
        } else {
            // A growing memo: what fits stays here, the rest goes on to the next pages.
            std::vector<Pieza> resto = b->piezas;
            int alto = b->alto;
            while (alto > cuerpoFin_ - y_) {
                const int disponible = cuerpoFin_ - y_;
                std::vector<Pieza> cabe, sigue;
                // A piece stays or moves whole, judged by its bottom edge.
                for (Pieza &p : resto)
                    (p.y + p.r.alto <= disponible ? cabe : sigue).push_back(std::move(p));
                if (cabe.empty() && !contenido_) { // nothing fits even a fresh page: place as is
                    resto = std::move(sigue);
                    break;
                }
                poner(cabe, y_);
                if (sigue.empty()) { // only blank space of the band is left
                    resto.clear();
                    alto = 0;
                    y_ = cuerpoFin_;
                    break;
                }
                // What moves on is shifted up to start at 0. With 100 free and five lines of 50 in
                // a band of 250, two lines stay, the third goes from 100 to 0, and 150 of height
                // remain.
                int desplazamiento = alto;
                for (const Pieza &p : sigue)
                    desplazamiento = std::min(desplazamiento, p.y);
                for (Pieza &p : sigue)
                    p.y -= desplazamiento;
                alto -= desplazamiento;
                resto = std::move(sigue);
                // Set before closing, because the footer is evaluated with this row.
                filaUltima_ = b->fila;
                cerrarPagina();
                abrirPagina(b.get());
            }
            poner(resto, y_);
            y_ += alto;
            contenido_ = contenido_ || b->esContenido;
            filaUltima_ = b->fila;
            return;
        }
    }
    poner(b->piezas, y_);
    y_ += b->alto;
    contenido_ = contenido_ || b->esContenido;
    filaUltima_ = b->fila;
}

// Breaks the page at most once for the block as a whole, then places its items in order; inner
// blocks go through the same steps.
void Paginador::colocarBloque(const Bloque &bl) {
    BandaEvaluada *primera = bl.primera();
    if (!primera) return;
    if (!abierta_) abrirPagina(primera);
    // The first band carries the same request, but colocar does not break again, since the new
    // page has no content.
    if (primera->paginaNueva && contenido_) {
        cerrarPagina();
        abrirPagina(primera);
    }
    const int alto = bl.alto;
    // Moves on just when the block fits whole there. With a body from 100 to 2700 and 200 of
    // headers, a block of 2400 moves, while one of 2500 starts where it is.
    if (alto > cuerpoFin_ - y_ && contenido_ && alto <= cuerpoFin_ - arriba_ - altoCabecera(primera)) {
        cerrarPagina();
        abrirPagina(primera);
    }
    for (const Bloque::Item &i : bl.items)
        if (i.banda)
            colocar(i.banda);
        else
            colocarBloque(*i.bloque);
}

// Title, group, detail and summary bands pass through here, to the page or into the innermost held
// block.
void Paginador::emitir(BandaPtr b) {
    if (bloques_.empty() || bloques_.back()->fluye) return colocar(b);
    bloques_.back()->agregar({std::move(b), nullptr});
    soltarBloques();
}

// From the outermost group kept together: one whose bands so far, with those of the groups open
// inside it, are taller than its page could hold flows from now on. A group flows only inside
// groups that flow.
void Paginador::soltarBloques() {
    // Open inner blocks will end up in the outer ones, so their heights count together.
    int alto = 0;
    for (const auto &bl : bloques_)
        alto += bl->alto;
    for (const auto &bl : bloques_) {
        if (!bl->fluye) {
            const BandaEvaluada *primera = bl->primera();
            // While an outer block may still fit on a page, those inside it have to wait too.
            if (!primera || alto <= cuerpoFin_ - arriba_ - altoCabecera(primera)) return;
            colocarBloque(*bl);
            // With this block placed, the remaining height is that of the blocks inside it, which
            // are tested next.
            alto -= bl->alto;
            bl->items.clear();
            bl->alto = 0;
            bl->fluye = true;
        }
    }
}

void Paginador::abrirGrupo(size_t g, const Fila &fila) {
    const Grupo &grupo = d_.grupos[g];
    // Opened before the header is emitted, so the header is held together with its group.
    if (grupo.mantenerJunto) bloques_.push_back(std::make_unique<Bloque>());
    auto enc = evaluar(encabezadosGrupo_[g], fila);
    enc->paginaNueva = grupo.paginaNueva;
    emitir(enc);
    // Saved even if no header is added, since closing takes one entry off for each group.
    pilaReimprimir_.push_back(reimprimir_);
    if (grupo.reimprimirEncabezado && enc->alto > 0) {
        // Makes a new list because bands already evaluated share the old one. The header itself
        // was evaluated before, so it does not list itself.
        auto n = std::make_shared<Encabezados>(reimprimir_ ? *reimprimir_ : Encabezados{});
        n->push_back(enc);
        reimprimir_ = std::move(n);
    }
}

// The footer is evaluated before the earlier header list returns, so a page it opens still repeats
// this group's headers.
void Paginador::cerrarGrupo(size_t g, const Fila &fila) {
    emitir(evaluar(piesGrupo_[g], fila));
    reimprimir_ = pilaReimprimir_.back();
    pilaReimprimir_.pop_back();
    if (d_.grupos[g].mantenerJunto) {
        std::unique_ptr<Bloque> bl = std::move(bloques_.back());
        bloques_.pop_back();
        if (bl->fluye) return; // placed as it came
        // A finished block goes to the page or becomes an item of the enclosing held one, which
        // has grown and must be tested again.
        if (bloques_.empty() || bloques_.back()->fluye) return colocarBloque(*bl);
        bloques_.back()->agregar({nullptr, std::move(bl)});
        soltarBloques();
    }
}

// Order matters: the single-row values, compiled bands, page limits and first master row must be
// ready before the title is evaluated.
void Paginador::iniciar() {
    const Papel &papel = d_.papel;
    // Taken once, so the pages of this run show the same moment.
    fechaHora_ = inf_.fechaHora_.isValid() ? inf_.fechaHora_ : QDateTime::currentDateTime();
    camposPrincipal_ = inf_.principal_ ? int(inf_.principal_->campos().size()) : 0;
    for (const Informe::Otro &o : inf_.otros_) {
        QVariantList vs;
        if (o.datos->primero())
            for (qsizetype i = 0; i < o.datos->campos().size(); ++i)
                vs.push_back(o.datos->valor(int(i)));
        otros_.push_back(vs);
        camposOtros_.push_back(o.datos->campos());
    }

    titulo_ = compilar(d_.titulo);
    encabezado_ = compilar(d_.encabezado);
    for (const Grupo &g : d_.grupos) {
        encabezadosGrupo_.push_back(compilar(g.encabezado));
        piesGrupo_.push_back(compilar(g.pie));
        // With -1 the group does not break on its own, but still closes and opens along with an
        // outer one.
        claveGrupo_.push_back(inf_.principal_ ? inf_.principal_->indice(g.campo) : -1);
    }
    detalle_ = compilar(d_.detalle);
    resumen_ = compilar(d_.resumen);
    pie_ = compilar(d_.pie);
    arriba_ = u(papel.margenSuperior);
    cuerpoFin_ = u(papel.altoEfectivo() - papel.margenInferior - (d_.pie.visible ? d_.pie.alto : 0));

    hay_ = inf_.principal_ && inf_.principal_->primero();
    // Without data an empty row stands in, and the master fields of title and summary come out
    // blank.
    anterior_ = hay_ ? leerFila() : std::make_shared<QVariantList>();
    if (d_.titulo.visible && (d_.titulo.alto > 0 || !d_.titulo.elementos.empty())) {
        auto t = evaluar(titulo_, anterior_);
        t->esContenido = false;
        emitir(t);
    }
}

// Takes one master row per turn: closes the groups that ended, opens the new ones, adds to the
// totals and emits the detail. The state lives in members, so a later call resumes where this one
// stopped.
bool Paginador::avanzar(size_t pagina) {
    if (terminado_) return false;
    const size_t grupos = d_.grupos.size();
    while (hay_) {
        // A page is complete once the next one is open.
        if (doc_->paginas().size() > pagina + 1) return true;
        Fila fila = primera_ ? anterior_ : leerFila();
        size_t nivel = 0;
        if (!primera_) {
            // The outermost changed group decides, and those inside it break too, even with equal
            // values. Of groups 0 to 2, a change in 1 closes 2, then 1, and opens 1, then 2.
            nivel = grupos;
            for (size_t g = 0; g < grupos; ++g) {
                const int k = claveGrupo_[g];
                if (k >= 0 && anterior_->value(k) != fila->value(k)) {
                    nivel = g;
                    break;
                }
            }
            for (size_t g = grupos; g-- > nivel;)
                cerrarGrupo(g, anterior_);
        }
        for (size_t g = nivel; g < grupos; ++g) {
            // Reset on opening, after the footer of the previous group has shown its total and
            // before the new header is evaluated.
            for (Acumulador &a : acumuladores_)
                if (a.grupo == int(g)) {
                    a.suma = Dinero();
                    a.n = 0;
                }
            abrirGrupo(g, fila);
        }
        // Added before the detail is evaluated, so a running total includes its own row; a hidden
        // detail still counts.
        for (Acumulador &a : acumuladores_) {
            if (a.cuenta)
                ++a.n;
            else if (a.campo >= 0)
                a.suma += Dinero::desdeVariant(fila->value(a.campo));
        }
        if (d_.detalle.visible && d_.detalle.alto > 0) emitir(evaluar(detalle_, fila));
        anterior_ = fila;
        primera_ = false;
        hay_ = inf_.principal_->siguiente();
    }
    // Without rows no group was opened, so none is closed.
    if (!primera_)
        for (size_t g = grupos; g-- > 0;)
            cerrarGrupo(g, anterior_);
    if (d_.resumen.visible && (d_.resumen.alto > 0 || !d_.resumen.elementos.empty()))
        emitir(evaluar(resumen_, anterior_));
    // A report with no bands to place still gets one page with header and footer.
    if (!abierta_) abrirPagina(nullptr);
    cerrarPagina();
    doc_->paginas().shrink_to_fit();
    terminado_ = true;
    return false;
}

namespace {

std::unique_ptr<DocumentoPaginado> documentoVacio(const Diseno &d, const QString &titulo) {
    return std::make_unique<DocumentoPaginado>(titulo.isEmpty() ? d.nombre : titulo,
                                               QSizeF(d.papel.anchoEfectivo(), d.papel.altoEfectivo()));
}

} // namespace

std::unique_ptr<DocumentoPaginado> Informe::paginar() const {
    auto doc = documentoVacio(diseno_, titulo_);
    Paginador p(*this, *doc, false);
    p.iniciar();
    // One less than the maximum, because avanzar adds 1 and would otherwise wrap to 0 and stop at
    // the first page.
    p.avanzar(SIZE_MAX - 1);
    return doc;
}

// Lays the report out twice, first to count pages and then on demand, so the master data set must
// be able to return to its first row.
std::unique_ptr<DocumentoPaginado> Informe::paginarAlVuelo() const {
    int total = 0;
    {
        const auto medida = documentoVacio(diseno_, titulo_);
        Paginador p(*this, *medida, true);
        p.iniciar();
        p.avanzar(SIZE_MAX - 1);
        total = int(medida->paginas().size());
    }
    auto doc = documentoVacio(diseno_, titulo_);
    // The pages to come are laid out from a copy of this report, which the document keeps.
    auto copia = std::make_shared<const Informe>(*this);
    auto p = std::make_shared<Paginador>(*copia, *doc, false);
    p->iniciar();
    // The paginator holds just a reference to the copy, so the function keeps both alive. A
    // negative page number asks for the first page.
    doc->alVuelo(total, [copia, p](int pagina) { return p->avanzar(size_t(std::max(pagina, 0))); });
    return doc;
}

} // namespace velmar
