#pragma once
// "Vista Preeliminar": the window a catalogue report is shown in, a child of the main window's
// area hosting the preview. It keeps the laid-out report while it is open and frees itself when
// closed; it stays empty when the report could not be run.
#include <QHash>
#include <QVariant>
#include <QWidget>
#include <memory>

namespace velmar {

class DocumentoPaginado;
class TfmVistaPreliminar;

class TfmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfmPreview(QWidget *padre = nullptr);
    ~TfmPreview() override;

    // Shows the window maximized inside the main window's area (alone when there is none).
    void mostrar();
    void asignarDocumento(std::unique_ptr<DocumentoPaginado> documento, const QString &estado);
    const DocumentoPaginado *documento() const { return documento_.get(); }

    TfmVistaPreliminar *ppPreview;
    // The values each parameter field of the report was given, by field name.
    QHash<QString, QVariantList> valores;

private:
    std::unique_ptr<DocumentoPaginado> documento_;
};

} // namespace velmar
