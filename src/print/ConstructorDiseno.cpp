/*
 * Fills one Diseno through chained calls that return the builder itself. Two positions decide
 * where a call lands: cual_ names the current band, and the last element of that band is the one
 * the adjusting calls change. Band calls move cual_, element calls append through agregar and
 * adjusting calls go through ultimo, so the order is band, element, adjustments. Calls that set up
 * a group act on the one added last and throw std::logic_error when there is none, as adjusting
 * calls do on a band without elements.
 */
#include "ConstructorDiseno.h"

#include <stdexcept>

namespace velmar {

ConstructorDiseno::ConstructorDiseno(const QString &nombre) { diseno_.nombre = nombre; }

ConstructorDiseno &ConstructorDiseno::papel(double anchoMm, double altoMm) {
    diseno_.papel.ancho = anchoMm;
    diseno_.papel.alto = altoMm;
    return *this;
}

ConstructorDiseno &ConstructorDiseno::horizontal() {
    diseno_.papel.orientacion = Orientacion::Horizontal;
    return *this;
}

ConstructorDiseno &ConstructorDiseno::margenes(double mm) { return margenes(mm, mm, mm, mm); }

ConstructorDiseno &ConstructorDiseno::margenes(double izquierdo, double superior, double derecho, double inferior) {
    Papel &p = diseno_.papel;
    p.margenIzquierdo = izquierdo;
    p.margenSuperior = superior;
    p.margenDerecho = derecho;
    p.margenInferior = inferior;
    return *this;
}

// Looked up at each call, so the reference is good only until another group is added. The group
// cases mean the last group's bands: once an inner group is added the outer one's are out of
// reach, so they must be filled in first.
Banda &ConstructorDiseno::actual() {
    switch (cual_) {
    case Cual::Titulo:
        return diseno_.titulo;
    case Cual::Encabezado:
        return diseno_.encabezado;
    case Cual::Detalle:
        return diseno_.detalle;
    case Cual::Resumen:
        return diseno_.resumen;
    case Cual::Pie:
        return diseno_.pie;
    case Cual::EncabezadoGrupo:
        return ultimoGrupo().encabezado;
    case Cual::PieGrupo:
        return ultimoGrupo().pie;
    }
    return diseno_.detalle;
}

// Sets the height alone: choosing a band again keeps its elements and goes on adding after them.
ConstructorDiseno &ConstructorDiseno::banda(Banda &b, double alto) {
    b.alto = alto;
    return *this;
}

ConstructorDiseno &ConstructorDiseno::titulo(double alto) {
    cual_ = Cual::Titulo;
    return banda(diseno_.titulo, alto);
}
ConstructorDiseno &ConstructorDiseno::encabezado(double alto) {
    cual_ = Cual::Encabezado;
    return banda(diseno_.encabezado, alto);
}
ConstructorDiseno &ConstructorDiseno::detalle(double alto) {
    cual_ = Cual::Detalle;
    return banda(diseno_.detalle, alto);
}
// cual_ stays as it was, so the elements that follow go into the band chosen before, which need
// not be the detail.
ConstructorDiseno &ConstructorDiseno::ocultarDetalle() {
    diseno_.detalle.visible = false;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::resumen(double alto) {
    cual_ = Cual::Resumen;
    return banda(diseno_.resumen, alto);
}
ConstructorDiseno &ConstructorDiseno::pie(double alto) {
    cual_ = Cual::Pie;
    return banda(diseno_.pie, alto);
}

// Appending keeps grupos ordered from the outermost in. The new group's header becomes the current
// band at once, with height 0 until encabezadoGrupo sets it.
ConstructorDiseno &ConstructorDiseno::grupo(const QString &nombre, const QString &campo) {
    Grupo g;
    g.nombre = nombre;
    g.campo = campo;
    diseno_.grupos.push_back(g);
    cual_ = Cual::EncabezadoGrupo;
    return *this;
}

Grupo &ConstructorDiseno::ultimoGrupo() {
    if (diseno_.grupos.empty()) throw std::logic_error("ConstructorDiseno: no hay grupo");
    return diseno_.grupos.back();
}

ConstructorDiseno &ConstructorDiseno::mantenerJunto() {
    ultimoGrupo().mantenerJunto = true;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::paginaNueva() {
    ultimoGrupo().paginaNueva = true;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::reimprimirEncabezado() {
    ultimoGrupo().reimprimirEncabezado = true;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::encabezadoGrupo(double alto) {
    cual_ = Cual::EncabezadoGrupo;
    return banda(ultimoGrupo().encabezado, alto);
}
ConstructorDiseno &ConstructorDiseno::pieGrupo(double alto) {
    cual_ = Cual::PieGrupo;
    return banda(ultimoGrupo().pie, alto);
}

// Returns the stored copy, not the local e, so the caller can fill in the field its type needs.
// The next element added to the band may move the vector, so callers use the reference at once and
// do not keep it.
Elemento &ConstructorDiseno::agregar(TipoElemento tipo, Marco m) {
    Elemento e;
    e.tipo = tipo;
    e.x = m.x;
    e.y = m.y;
    e.ancho = m.ancho;
    e.alto = m.alto;
    actual().elementos.push_back(e);
    return actual().elementos.back();
}

// The last element of the current band, not of the whole layout: negrita() right after choosing an
// empty detail throws instead of changing the header's last element.
Elemento &ConstructorDiseno::ultimo() {
    if (actual().elementos.empty()) throw std::logic_error("ConstructorDiseno: la banda no tiene elementos");
    return actual().elementos.back();
}

ConstructorDiseno &ConstructorDiseno::etiqueta(const QString &texto, Marco m) {
    agregar(TipoElemento::Etiqueta, m).texto = texto;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::campo(const QString &campo, Marco m) {
    agregar(TipoElemento::Campo, m).campo = campo;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::memo(const QString &campo, Marco m) {
    agregar(TipoElemento::Memo, m).campo = campo;
    return *this;
}
// reinicio is kept as a name and not looked up here, so the group may be added later in the chain.
ConstructorDiseno &ConstructorDiseno::suma(const QString &campo, Marco m, const QString &reinicio) {
    Elemento &e = agregar(TipoElemento::Suma, m);
    e.campo = campo;
    e.reinicio = reinicio;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::cuenta(Marco m, const QString &reinicio) {
    agregar(TipoElemento::Cuenta, m).reinicio = reinicio;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::variable(const QString &calculo, Marco m) {
    agregar(TipoElemento::Variable, m).calculo = calculo;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::sistema(ValorSistema valor, Marco m) {
    agregar(TipoElemento::Sistema, m).sistema = valor;
    return *this;
}
// A picture takes its source from campo or from archivo; this call and imagenDeArchivo each set
// one and leave the other empty.
ConstructorDiseno &ConstructorDiseno::imagenDeCampo(const QString &campo, Marco m) {
    agregar(TipoElemento::Imagen, m).campo = campo;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::imagenDeArchivo(const QString &ruta, Marco m) {
    agregar(TipoElemento::Imagen, m).archivo = ruta;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::codigoBarras(const QString &campo, Marco m) {
    agregar(TipoElemento::CodigoBarras, m).campo = campo;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::linea(Marco m) {
    agregar(TipoElemento::Linea, m);
    return *this;
}
ConstructorDiseno &ConstructorDiseno::caja(Marco m) {
    agregar(TipoElemento::Caja, m);
    return *this;
}
ConstructorDiseno &ConstructorDiseno::casilla(const QString &campo, Marco m) {
    agregar(TipoElemento::Casilla, m).campo = campo;
    return *this;
}

// Belongs to the layout as a whole, so it needs no element and does not change the current band.
ConstructorDiseno &ConstructorDiseno::consulta(const QString &sql) {
    diseno_.consulta = sql;
    return *this;
}

ConstructorDiseno &ConstructorDiseno::nombre(const QString &nombre) {
    ultimo().nombre = nombre;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::de(const QString &datos) {
    ultimo().datos = datos;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::formato(const QString &formato) {
    ultimo().formato = formato;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::fuente(const QString &familia, double puntos) {
    ultimo().fuente.familia = familia;
    ultimo().fuente.puntos = puntos;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::puntos(double puntos) {
    ultimo().fuente.puntos = puntos;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::negrita() {
    ultimo().fuente.negrita = true;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::cursiva() {
    ultimo().fuente.cursiva = true;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::color(quint32 argb) {
    ultimo().fuente.color = argb;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::centro() {
    ultimo().alineacion = Alineacion::Centro;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::derecha() {
    ultimo().alineacion = Alineacion::Derecha;
    return *this;
}
ConstructorDiseno &ConstructorDiseno::grosor(double mm) {
    ultimo().grosor = mm;
    return *this;
}

} // namespace velmar
