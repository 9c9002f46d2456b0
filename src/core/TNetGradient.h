#pragma once
// The banner that heads the master-data windows: a colour gradient in bands with a caption.
#include <QWidget>

namespace velmar {

class TNetGradient : public QWidget {
    Q_OBJECT
public:
    enum class Direccion { fdLeftToRight, fdRightToLeft };
    explicit TNetGradient(QWidget *padre = nullptr);

    // Colours are configuration values ($00BBGGRR as integers).
    void setBeginColor(int c);
    void setEndColor(int c);
    void setFillDirection(Direccion d);
    void setNumberOfColors(int n); // 1 to 255
    void setCaption(const QString &texto);
    void setTextTop(int y);
    void setTextLeft(int x);
    int BeginColor() const { return beginColor_; }
    int EndColor() const { return endColor_; }
    int NumberOfColors() const { return numberOfColors_; }
    const QString &Caption() const { return caption_; }

    // The colour of band i, as it is painted.
    QColor colorDeBanda(int i) const;
    QSize sizeHint() const override { return {400, 25}; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int beginColor_ = 8421504;
    int endColor_;
    Direccion direccion_ = Direccion::fdLeftToRight;
    int numberOfColors_ = 255;
    QString caption_ = QStringLiteral("TNetGradient");
    int textTop_ = 5, textLeft_ = 12;
};

} // namespace velmar
