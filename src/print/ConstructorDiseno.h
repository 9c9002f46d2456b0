#pragma once
// Fluent builder of the built-in layouts: choose a band, add elements to it, and adjust the last
// element added.
//   ConstructorDiseno("Lista").horizontal()
//       .encabezado(12).etiqueta("CODIGO", {0, 6, 30, 5}).negrita()
//       .detalle(5).campo("Total", {150, 0, 30, 5}).formato("#,0.00;-#,0.00").derecha()
//       .construir();
#include "Diseno.h"

namespace velmar {

struct Marco {
    double x = 0, y = 0, ancho = 0, alto = 0;
};

class ConstructorDiseno {
public:
    explicit ConstructorDiseno(const QString &nombre);

    // The SELECT of the master data set, for a layout stored in the database.
    ConstructorDiseno &consulta(const QString &sql);
    ConstructorDiseno &papel(double anchoMm, double altoMm);
    ConstructorDiseno &horizontal();
    ConstructorDiseno &margenes(double mm);
    ConstructorDiseno &margenes(double izquierdo, double superior, double derecho, double inferior);

    // Bands; the elements that follow go into the band chosen last.
    ConstructorDiseno &titulo(double altoMm);
    ConstructorDiseno &encabezado(double altoMm);
    ConstructorDiseno &detalle(double altoMm);
    ConstructorDiseno &ocultarDetalle();
    ConstructorDiseno &resumen(double altoMm);
    ConstructorDiseno &pie(double altoMm);
    // A group inside the groups added before it; then its header and footer bands.
    ConstructorDiseno &grupo(const QString &nombre, const QString &campo);
    ConstructorDiseno &mantenerJunto();
    ConstructorDiseno &paginaNueva();
    ConstructorDiseno &reimprimirEncabezado();
    ConstructorDiseno &encabezadoGrupo(double altoMm);
    ConstructorDiseno &pieGrupo(double altoMm);

    // Elements of the current band.
    ConstructorDiseno &etiqueta(const QString &texto, Marco m);
    ConstructorDiseno &campo(const QString &campo, Marco m);
    ConstructorDiseno &memo(const QString &campo, Marco m);
    ConstructorDiseno &suma(const QString &campo, Marco m, const QString &reinicio = {});
    ConstructorDiseno &cuenta(Marco m, const QString &reinicio = {});
    ConstructorDiseno &variable(const QString &calculo, Marco m);
    ConstructorDiseno &sistema(ValorSistema valor, Marco m);
    ConstructorDiseno &imagenDeCampo(const QString &campo, Marco m);
    ConstructorDiseno &imagenDeArchivo(const QString &ruta, Marco m);
    ConstructorDiseno &codigoBarras(const QString &campo, Marco m);
    ConstructorDiseno &linea(Marco m);
    ConstructorDiseno &caja(Marco m);
    ConstructorDiseno &casilla(const QString &campo, Marco m);

    // Adjust the element added last.
    ConstructorDiseno &nombre(const QString &nombre);
    ConstructorDiseno &de(const QString &datos); // data set other than the master
    ConstructorDiseno &formato(const QString &formato);
    ConstructorDiseno &fuente(const QString &familia, double puntos);
    ConstructorDiseno &puntos(double puntos);
    ConstructorDiseno &negrita();
    ConstructorDiseno &cursiva();
    ConstructorDiseno &color(quint32 argb);
    ConstructorDiseno &centro();
    ConstructorDiseno &derecha();
    ConstructorDiseno &grosor(double mm);

    Diseno construir() const { return diseno_; }

private:
    ConstructorDiseno &banda(Banda &b, double alto);
    Elemento &agregar(TipoElemento tipo, Marco m);
    Elemento &ultimo();
    Grupo &ultimoGrupo();

    Diseno diseno_;
    // Band by position, since groups may move in memory as more are added.
    enum class Cual { Titulo, Encabezado, Detalle, Resumen, Pie, EncabezadoGrupo, PieGrupo } cual_ = Cual::Detalle;
    Banda &actual();
};

} // namespace velmar
