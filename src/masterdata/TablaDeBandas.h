#pragma once
// The "Tabla" tab of a scale: the bands of the current header (discount, increment or offer
// bands) in a grid, edited through their own data set and written one at a time, apart from the
// header's save. Shown while the header is browsed or edited, hidden while a header is added.
#include "ConjuntoDatos.h"

#include <QWidget>

class QPushButton;
class QTableView;

namespace velmar {

class EnlaceDatos;
class TfmDatos;

class TablaDeBandas : public QWidget {
    Q_OBJECT
public:
    struct Definicion {
        QString tabla, claveDetalle, claveCabecera;
        std::vector<Campo> bandas; // the band columns (Desde, Hasta, Pct or Cantidad)
        bool replicar = false;     // bands carry Replicar and Publicar
        QString nota = {};         // a caption under the grid
    };
    // Added to `ventana`'s tabs; follows the header row of its data set.
    TablaDeBandas(TfmDatos &ventana, Definicion definicion);

    ConjuntoDatos &bandas() { return *detalle_; }
    QPushButton *btnAgregar, *btnGrabar, *btnCancelar, *btnBorrar;
    QTableView *grilla;

    void Agregar();
    void Grabar();
    void Cancelar();
    void Borrar();
    // Re-reads the bands of the current header.
    void leer();

private:
    TfmDatos &ventana_;
    Definicion def_;
    ConjuntoDatos *detalle_;
    EnlaceDatos *enlace_;
};

} // namespace velmar
