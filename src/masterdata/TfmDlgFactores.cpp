/*
 * Edits the price factors of a customer, product or supplier, or lets the user choose one for a
 * product. Mostrar sets the mode, settles the origin, loads the rows through cargar and runs the
 * dialog. In edit mode the typed values live in the grid until Grabar reads them, compares them
 * with the saved copies in filas_ and writes the differences. In select mode the choice goes
 * through txtFactor to Aceptar, which leaves it in elegido_. Entry i of filas_ and grid row i are
 * the same factor, so both must be added and removed together.
 */
#include "TfmDlgFactores.h"

#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// The values are the grid's column numbers, so their order must match the header labels.
enum Columna { ColClase, ColFactor, ColPrecio };

QString dosDecimales(Dinero d) { return formatear(QVariant::fromValue(d), QStringLiteral("#,##0.00")); }
} // namespace

TfmDlgFactores::TfmDlgFactores(TDM &tdm, QWidget *padre)
    : QDialog(padre), lblTipoOrigen(new QLabel(this)), lblOrigen(new QLabel(this)), lblClase(new QLabel(this)),
      dxGrid(new QTableWidget(0, 3, this)), pnlFactor(new QWidget(this)), txtFactor(new QLineEdit(pnlFactor)),
      txtFOB(new QLineEdit(pnlFactor)), txtPrecio(new QLineEdit(pnlFactor)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Factores"));
    pintarFondo(*this, tdm.ColorDialogos);
    auto nombrar = [](QObject *o, const char *n) { o->setObjectName(QString::fromLatin1(n)); };
    nombrar(lblTipoOrigen, "lblTipoOrigen");
    nombrar(lblOrigen, "lblOrigen");
    nombrar(lblClase, "lblClase");
    nombrar(dxGrid, "dxGrid");
    nombrar(txtFactor, "txtFactor");
    nombrar(txtFOB, "txtFOB");
    nombrar(txtPrecio, "txtPrecio");
    auto *banner = new QLabel(QStringLiteral("Factores"), this);
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    banner->setFont(f);
    dxGrid->setHorizontalHeaderLabels({QStringLiteral("Clase"), QStringLiteral("Factores"), QStringLiteral("Precio")});
    dxGrid->verticalHeader()->hide();
    // The grid would handle Enter itself; eventFilter gets the key first and turns it into Aceptar
    // in select mode.
    dxGrid->installEventFilter(this);
    auto boton = [this](const char *n, const QString &t) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        // QDialog presses an auto-default button on Enter. Turning that off leaves Enter in
        // txtFactor to returnPressed alone, so Aceptar is not run twice or another button pressed.
        b->setAutoDefault(false);
        return b;
    };
    btnAgregar = boton("btnAgregar", QStringLiteral("Agregar"));
    btnGrabar = boton("btnGrabar", QStringLiteral("Grabar"));
    btnCancelar = boton("btnCancelar", QStringLiteral("Cancelar"));
    btnBorrar = boton("btnBorrar", QStringLiteral("Borrar"));
    btnAceptar = boton("btnAceptar", QStringLiteral("Aceptar (F5)"));
    txtFOB->setReadOnly(true);
    txtPrecio->setReadOnly(true);

    auto *panel = new QGridLayout(pnlFactor);
    panel->addWidget(new QLabel(QStringLiteral("Factor:"), pnlFactor), 0, 0);
    panel->addWidget(txtFactor, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("FOB:"), pnlFactor), 1, 0);
    panel->addWidget(txtFOB, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("Precio:"), pnlFactor), 2, 0);
    panel->addWidget(txtPrecio, 2, 1);
    auto *botones = new QHBoxLayout;
    for (auto *b : {btnAgregar, btnGrabar, btnCancelar, btnBorrar})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(banner);
    caja->addWidget(lblTipoOrigen);
    caja->addWidget(lblOrigen);
    caja->addWidget(lblClase);
    caja->addWidget(dxGrid, 1);
    caja->addWidget(pnlFactor);
    caja->addLayout(botones);

    connect(btnAceptar, &QPushButton::clicked, this, &TfmDlgFactores::Aceptar);
    connect(txtFactor, &QLineEdit::returnPressed, this, &TfmDlgFactores::Aceptar);
    // Fires for text set by code as well, so picking a grid row also updates the price.
    connect(txtFactor, &QLineEdit::textChanged, this, &TfmDlgFactores::calcularPrecio);
    connect(btnAgregar, &QPushButton::clicked, this, &TfmDlgFactores::Agregar);
    connect(btnGrabar, &QPushButton::clicked, this, &TfmDlgFactores::Grabar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfmDlgFactores::Cancelar);
    connect(btnBorrar, &QPushButton::clicked, this, &TfmDlgFactores::Borrar);
    // Moving through the list copies the row's factor into the box. The focus test keeps changes
    // of current cell made while the grid is being filled from overwriting the box, and the bounds
    // test covers a row not matched in filas_.
    connect(dxGrid, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (seleccionar_ && dxGrid->hasFocus() && fila >= 0 && fila < int(filas_.size()))
            txtFactor->setText(filas_[size_t(fila)].factor.aTexto(2));
    });
    connect(dxGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (seleccionar_) Aceptar();
    });
    resize(420, 420);
}

int TfmDlgFactores::Mostrar(bool Seleccionar, const QString &IdCliente, const QString &IdSuplidor,
                            const QString &IdProducto, int IdProductoClase) {
    db::Conexion &cx = tdm_.Velmar();
    const int cia = tdm_.Sesion.IdCompania;
    seleccionar_ = Seleccionar;
    clase_ = IdProductoClase;
    // Cleared on each call, so a choice from an earlier run is not handed over again.
    elegido_.reset();
    QString suplidor = IdSuplidor;
    for (auto *b : {btnAgregar, btnGrabar, btnCancelar, btnBorrar})
        b->setVisible(!Seleccionar);
    pnlFactor->setVisible(Seleccionar);
    // Choosing works on whole rows without editing; maintenance works on single cells that open
    // for typing.
    dxGrid->setSelectionBehavior(Seleccionar ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    dxGrid->setEditTriggers(Seleccionar ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    dxGrid->setColumnHidden(ColClase, Seleccionar);
    dxGrid->setColumnHidden(ColPrecio, !Seleccionar);
    QString nombreDeClase;
    if (Seleccionar) {
        // The product's own supplier and class replace the ones passed in, and its FOB becomes the
        // base of the prices shown. If the product is not found, the caller's supplier and class
        // stand.
        const auto p = cx.primeraFila(
            QStringLiteral("SELECT C.ProductoClaseNombre, P.IdSuplidor, P.FOB, P.IdProductoClase FROM Productos P "
                           "LEFT JOIN ProductosClases C ON C.IdCompania = P.IdCompania AND C.IdProductoClase = "
                           "P.IdProductoClase WHERE P.IdCompania = :c AND P.IdProducto = :p"),
            {{"c", cia}, {"p", IdProducto}});
        if (p) {
            nombreDeClase = p->value(0).toString();
            suplidor = p->value(1).toString();
            fob_ = Dinero::desdeVariant(p->value(2));
            clase_ = p->value(3).toInt();
        }
        txtFOB->setText(fob_.aTexto(2));
    } else {
        nombreDeClase = nombreClase(clase_);
    }
    lblClase->setText(nombreDeClase);

    // Customer first, then product, then supplier; in select mode only an origin with factors.
    tipoOrigen_.clear();
    idOrigen_.clear();
    // The array order is the priority: the loop below stops at the first origin that qualifies.
    // Each entry carries the query that finds its display name.
    const struct {
        QString tipo, codigo, consulta;
    } origenes[] = {
        {QStringLiteral("Cliente"), IdCliente,
         QStringLiteral("SELECT ClienteNombre FROM Clientes WHERE IdCompania = :c AND IdCliente = :o")},
        {QStringLiteral("Producto"), IdProducto,
         QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdCompania = :c AND IdProducto = :o")},
        {QStringLiteral("Suplidor"), suplidor,
         QStringLiteral("SELECT SuplidorNombre FROM Suplidores WHERE IdCompania = :c AND IdSuplidor = :o")},
    };
    for (const auto &o : origenes) {
        // An empty code means the caller gave no such origin, so the next one is tried.
        if (o.codigo.isEmpty()) continue;
        if (Seleccionar && !cx.valor(QStringLiteral("SELECT 1 FROM Factores WHERE TipoOrigen = :t AND IdOrigen = :o"),
                                     {{"t", o.tipo}, {"o", o.codigo}})
                                .isValid())
            continue;
        // From here on these two fields identify the set of factors being worked on: cargar,
        // Grabar and Borrar all bind them.
        tipoOrigen_ = o.tipo;
        idOrigen_ = o.codigo;
        lblTipoOrigen->setText(o.tipo);
        lblOrigen->setText(o.codigo + u' ' + cx.valor(o.consulta, {{"c", cia}, {"o", o.codigo}}).toString());
        break;
    }
    // Customers and suppliers have factors for several classes, so the class is a grid column; a
    // product's factors belong to one class, shown in the label. cargar tests the same condition
    // and the two must agree, or rows of several classes would appear with the class column
    // hidden.
    const bool todasLasClases =
        !Seleccionar && (tipoOrigen_ == QLatin1String("Cliente") || tipoOrigen_ == QLatin1String("Suplidor"));
    if (!Seleccionar) {
        dxGrid->setColumnHidden(ColClase, !todasLasClases);
        dxGrid->setColumnHidden(ColPrecio, true);
        lblClase->setVisible(!todasLasClases);
        QSqlQuery q = cx.ejecutar(QStringLiteral("SELECT IdProductoClase, ProductoClaseNombre FROM ProductosClases "
                                                 "WHERE IdCompania = :c ORDER BY ProductoClaseNombre"),
                                  {{"c", cia}});
        // The class list and the hidden columns must be settled before cargar runs, because
        // pintarFila reads both to decide on and fill the class boxes.
        clases_.clear();
        while (q.next())
            clases_.emplace_back(q.value(0).toInt(), q.value(1).toString());
    }
    // Lets showEvent do its first-show work once for each call of Mostrar.
    activado_ = false;
    cargar();
    // The rows come in descending order of factor, so the first holds the highest: with 1.80, 1.50
    // and 1.20 the box starts at 1.80.
    if (Seleccionar && !filas_.empty()) txtFactor->setText(filas_.front().factor.aTexto(2));
    // Called explicitly because textChanged does not fire when the text stays the same, while the
    // FOB may be a different one.
    calcularPrecio();
    const int r = Mensajes::ejecutar(*this);
    // Edit mode does not set elegido_, so the boxes are cleared after it as well.
    if (!elegido_) {
        // Closed without "Aceptar": nothing to hand over.
        txtFactor->clear();
        txtFOB->clear();
    }
    return r;
}

// Reads the origin's factors afresh into filas_ and redraws the grid; unsaved rows are dropped.
void TfmDlgFactores::cargar() {
    filas_.clear();
    const bool todasLasClases =
        !seleccionar_ && (tipoOrigen_ == QLatin1String("Cliente") || tipoOrigen_ == QLatin1String("Suplidor"));
    QString sql = QStringLiteral("SELECT IdProductoClase, Factor FROM Factores WHERE IdCompania = :c AND TipoOrigen = "
                                 ":t AND IdOrigen = :o");
    db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"t", tipoOrigen_}, {"o", idOrigen_}};
    if (!todasLasClases) {
        sql += QStringLiteral(" AND IdProductoClase = :k");
        p.emplace_back("k", clase_);
    }
    // In select mode the class is fixed, so the order is purely by descending factor. Mostrar
    // relies on the first row being the maximum and Aceptar on the last being the minimum.
    QSqlQuery q = tdm_.Velmar().ejecutar(sql + QStringLiteral(" ORDER BY IdProductoClase, Factor DESC"), p);
    while (q.next()) {
        Fila f;
        // Each row keeps the values as read beside the working ones. The saved pair is the key by
        // which Grabar and Borrar find the record after the user has changed it.
        f.clase = f.claseGuardada = q.value(0).toInt();
        f.factor = f.factorGuardado = Dinero::desdeVariant(q.value(1));
        f.guardada = true;
        filas_.push_back(f);
    }
    dxGrid->setRowCount(int(filas_.size()));
    for (int i = 0; i < int(filas_.size()); ++i)
        pintarFila(i);
}

QString TfmDlgFactores::nombreClase(int clase) const {
    return tdm_.Velmar()
        .valor(QStringLiteral("SELECT ProductoClaseNombre FROM ProductosClases WHERE IdCompania = :c AND "
                              "IdProductoClase = :k"),
               {{"c", tdm_.Sesion.IdCompania}, {"k", clase}})
        .toString();
}

// Draws row i from filas_, replacing its cells and its class box, so anything typed there and not
// saved is lost. The table owns the items and widgets given to it.
void TfmDlgFactores::pintarFila(int i) {
    const Fila &f = filas_[size_t(i)];
    if (!seleccionar_ && !dxGrid->isColumnHidden(ColClase)) {
        auto *combo = new QComboBox(dxGrid);
        for (const auto &[id, nombre] : clases_)
            combo->addItem(nombre, id);
        // findData gives -1 for a class that is not in the list, which leaves the box without a
        // choice; sinTocar reads that as not yet chosen.
        combo->setCurrentIndex(combo->findData(f.clase));
        dxGrid->setCellWidget(i, ColClase, combo);
    }
    // A row just added starts empty, as nothing was typed into it yet.
    dxGrid->setItem(i, ColFactor, new QTableWidgetItem(f.guardada ? f.factor.aTexto(2) : QString()));
    // Price is FOB times factor: 10.00 at 1.50 shows "15.00". The cell is computed, so editing is
    // switched off for it.
    auto *precio = new QTableWidgetItem(dosDecimales(fob_ * f.factor));
    precio->setFlags(precio->flags() & ~Qt::ItemIsEditable);
    dxGrid->setItem(i, ColPrecio, precio);
}

// Runs on each keystroke, so a half-typed or unreadable factor shows "0.00" instead of raising a
// message; Aceptar is where the text is refused.
void TfmDlgFactores::calcularPrecio() {
    const auto factor = leerImporte(txtFactor->text());
    if (txtFactor->text().trimmed().isEmpty() || txtFOB->text().trimmed().isEmpty() || !factor) {
        txtPrecio->setText(QStringLiteral("0.00"));
        return;
    }
    txtPrecio->setText(dosDecimales(fob_ * *factor));
}

// F5 works from any control that lets the key through to the dialog.
void TfmDlgFactores::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_F5)
        Aceptar();
    else
        QDialog::keyPressEvent(evento);
}

bool TfmDlgFactores::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == dxGrid && seleccionar_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar();
            // Returning true consumes the key, so neither the grid nor the dialog acts on it
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfmDlgFactores::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    // A window can be shown again, for example after being minimized; without this test a factor
    // already typed would be reset to "0.00".
    if (activado_) return;
    activado_ = true;
    // With no factors to choose from the user has to type one, so the box gets the focus.
    if (seleccionar_ && filas_.empty()) {
        txtFactor->setText(QStringLiteral("0.00"));
        txtFactor->setFocus();
    }
}

// In edit mode it saves and closes only if saving succeeded. In select mode it checks the box and
// leaves the factor in elegido_, which Mostrar inspects once the dialog ends.
void TfmDlgFactores::Aceptar() {
    if (!seleccionar_) {
        if (!Grabar()) return;
        accept();
        return;
    }
    const QString texto = txtFactor->text().trimmed();
    const auto factor = leerImporte(texto);
    // A text that is no number is said as such, list or no list, and the dialog stays open.
    if (!texto.isEmpty() && !factor) {
        Mensajes::advertencia(valorNoValido(texto, QStringLiteral("Factor")));
        return;
    }
    // The last row is the lowest factor. With 1.80, 1.50 and 1.20 listed, 1.20 or anything above
    // it passes and 1.10 is refused, as is an empty box. Without a list there is no minimum to
    // apply.
    if (!filas_.empty() && (!factor || *factor < filas_.back().factor)) {
        Mensajes::advertencia(QStringLiteral("El factor debe ser mayor o igual al mínimo."));
        return;
    }
    // An empty box hands over nothing.
    if (factor) elegido_ = *factor;
    accept();
}

// Copies what the grid shows for row i into f and leaves filas_ untouched; false means the factor
// cannot be read. The factor is rounded, so 1.256 becomes 1.26. Where the row has no class box, f
// keeps the class the caller put in it.
bool TfmDlgFactores::leerFila(int i, Fila &f) const {
    if (auto *combo = qobject_cast<QComboBox *>(dxGrid->cellWidget(i, ColClase)))
        f.clase = combo->currentData().toInt();
    const QTableWidgetItem *item = dxGrid->item(i, ColFactor);
    const auto factor = leerImporte(item ? item->text() : QString());
    if (!factor) return false;
    // Stored with two decimals: the row is found again by what the table holds.
    f.factor = factor->redondear(2);
    return true;
}

void TfmDlgFactores::confirmarCelda() {
    // A cell still open (F5 typed into it) holds what the user sees: it counts as typed.
    // Only the factor column is typed into; the class column holds its own boxes.
    if (dxGrid->currentColumn() != ColFactor) return;
    // commitData is a protected slot of the view, hence the call by name. It copies the editor's
    // text into the cell, where leerFila and sinTocar look for it; without it the last value typed
    // would be missed.
    if (QWidget *editor = dxGrid->indexWidget(dxGrid->currentIndex()))
        QMetaObject::invokeMethod(dxGrid, "commitData", Q_ARG(QWidget *, editor));
}

// Tells an added row that is still blank from one with data: no factor text and, where there is a
// class box, no class chosen. A saved row does not count as untouched even if its factor was
// erased, so Grabar reports it as invalid.
bool TfmDlgFactores::sinTocar(int i) const {
    if (filas_[size_t(i)].guardada) return false;
    const QTableWidgetItem *item = dxGrid->item(i, ColFactor);
    const auto *clase = qobject_cast<QComboBox *>(dxGrid->cellWidget(i, ColClase));
    return (!item || item->text().trimmed().isEmpty()) && (!clase || clase->currentIndex() < 0);
}

void TfmDlgFactores::Agregar() {
    // Pending changes are saved before a row is added; if a cell is invalid or the database
    // refuses, no row is added. Without an origin there is nothing to attach a factor to.
    if (tipoOrigen_.isEmpty() || !Grabar()) return;
    // A row added and left untouched is the one to type into.
    if (!filas_.empty() && sinTocar(int(filas_.size()) - 1)) {
        dxGrid->setCurrentCell(int(filas_.size()) - 1, ColFactor);
        dxGrid->setFocus();
        return;
    }
    Fila f;
    // A customer's or supplier's row takes its class in the grid.
    f.clase = dxGrid->isColumnHidden(ColClase) ? clase_ : 0;
    // The new entry goes into filas_ before the grid grows and is painted, since pintarFila reads
    // it from there. Its guardada flag is false, which makes the factor cell start empty.
    filas_.push_back(f);
    dxGrid->setRowCount(int(filas_.size()));
    pintarFila(int(filas_.size()) - 1);
    dxGrid->setCurrentCell(int(filas_.size()) - 1, ColFactor);
    dxGrid->setFocus();
}

// Works in two passes: the first reads and checks the rows without touching the database, the
// second writes those that differ. One unreadable factor therefore stops the save before anything
// is written. Returns true when there is nothing to write, so Aceptar and Agregar can go on.
bool TfmDlgFactores::Grabar() {
    confirmarCelda();
    // Every row typed or changed since it was read, whichever is current; all or none are written.
    std::vector<std::pair<int, Fila>> pendientes;
    for (int i = 0; i < int(filas_.size()); ++i) {
        // A row added and left untouched is not a factor.
        if (sinTocar(i)) continue;
        // A copy is worked on, so filas_ keeps describing what the table holds until the write has
        // succeeded.
        Fila f = filas_[size_t(i)];
        const QTableWidgetItem *item = dxGrid->item(i, ColFactor);
        const QString texto = item ? item->text() : QString();
        if (!leerFila(i, f)) {
            // Moves to the offending cell, so the user sees which row the message is about.
            dxGrid->setCurrentCell(i, ColFactor);
            Mensajes::advertencia(valorNoValido(texto, QStringLiteral("Factor")));
            return false;
        }
        // The comparison comes after rounding, so retyping 1.50 as "1.5" is not a change.
        if (f.guardada && f.clase == f.claseGuardada && f.factor == f.factorGuardado) continue;
        pendientes.emplace_back(i, f);
    }
    if (pendientes.empty()) return true;
    db::Conexion &cx = tdm_.Velmar();
    const int cia = tdm_.Sesion.IdCompania;
    try {
        // The deletes and inserts share this transaction, and confirmar is reached only if each of
        // them succeeded.
        db::Transaccion t(cx);
        // The old keys go first, so rows that trade their factors do not collide.
        for (const auto &[i, f] : pendientes)
            if (f.guardada)
                cx.modificar(QStringLiteral("DELETE FROM Factores WHERE IdCompania = :c AND TipoOrigen = :t AND "
                                            "IdOrigen = :o AND IdProductoClase = :k AND Factor = :f"),
                             {{"c", cia},
                              {"t", tipoOrigen_},
                              {"o", idOrigen_},
                              {"k", f.claseGuardada},
                              {"f", f.factorGuardado}});
        // A changed row is deleted and inserted because its factor is part of the key used to find
        // it. If rows 1.20 and 1.50 of one class swap values, both are gone by now and neither
        // insert meets the other's old record.
        for (const auto &[i, f] : pendientes)
            cx.modificar(QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, "
                                        "Factor) VALUES (:c, :t, :o, :k, :f)"),
                         {{"c", cia}, {"t", tipoOrigen_}, {"o", idOrigen_}, {"k", f.clase}, {"f", f.factor}});
        t.confirmar();
    } catch (const db::ErrorBaseDatos &e) {
        Mensajes::advertencia(e.mensaje());
        return false;
    }
    // The saved copies move forward after the commit. Had they changed earlier, a failed write
    // would leave keys that match no record for the next delete.
    for (auto [i, f] : pendientes) {
        f.guardada = true;
        f.claseGuardada = f.clase;
        f.factorGuardado = f.factor;
        filas_[size_t(i)] = f;
    }
    return true;
}

// Undoes the current row and leaves other pending rows alone.
void TfmDlgFactores::Cancelar() {
    const int i = dxGrid->currentRow();
    if (i < 0 || i >= int(filas_.size())) return;
    Fila &f = filas_[size_t(i)];
    // A row that was not saved has nothing to go back to, so it is removed from the list and the
    // grid.
    if (!f.guardada) {
        filas_.erase(filas_.begin() + i);
        dxGrid->removeRow(i);
        return;
    }
    f.clase = f.claseGuardada;
    f.factor = f.factorGuardado;
    // Repainting from the saved values also discards the text typed in the cell and the class
    // picked in its box.
    pintarFila(i);
}

// Takes effect in the database at once, without waiting for Grabar.
void TfmDlgFactores::Borrar() {
    const int i = dxGrid->currentRow();
    if (i < 0 || i >= int(filas_.size())) return;
    const Fila f = filas_[size_t(i)];
    // The record is found by its saved class and factor, not by what is typed in the row now. An
    // unsaved row has no record and skips the database.
    if (f.guardada) try {
            tdm_.Velmar().modificar(QStringLiteral("DELETE FROM Factores WHERE IdCompania = :c AND TipoOrigen = :t AND "
                                                   "IdOrigen = :o AND IdProductoClase = :k AND Factor = :f"),
                                    {{"c", tdm_.Sesion.IdCompania},
                                     {"t", tipoOrigen_},
                                     {"o", idOrigen_},
                                     {"k", f.claseGuardada},
                                     {"f", f.factorGuardado}});
        } catch (const db::ErrorBaseDatos &e) {
            Mensajes::advertencia(e.mensaje());
            // When the delete is refused the row stays in the grid, still matching the table.
            return;
        }
    // Both removals use the same index, which keeps filas_ and the grid aligned for the rows that
    // follow.
    filas_.erase(filas_.begin() + i);
    dxGrid->removeRow(i);
}

} // namespace velmar
