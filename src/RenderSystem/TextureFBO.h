#pragma once
#include <GL/glew.h>

#include "Scene/SpliceShape.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QImage;
class QOpenGLContext;
class QWidget;

// Turns a tile-laying pattern into one repeating, mipmapped texture: translated copies of
// the unit are laid over the pattern's W x H image, every region of every copy is drawn
// with its tile picture into a frame-buffer object, the pixels are read back and the result
// texture is built from them. All work happens in the constructor, in the GL context that is
// current (the view's, made current by the caller); afterwards the frame buffer that was
// bound, the viewport, the matrices, lighting and the other state it touched are as it found
// them.
//
// An image larger than the GL limits or than the memory allowance, or a frame buffer that
// is not complete, makes nothing: texture() is 0 and errorText() says why (for the user).
class TextureFBO : public QObject
{
    Q_OBJECT

public:
    // The largest pattern image, in bytes of RGBA pixels, that is rendered.
    static constexpr long long maxImageBytes = 256LL * 1024 * 1024;

    // With a picture, the pattern is drawn once where it lies, every region with that
    // picture; without one (the program's case), copies fill the image and each region
    // shows its own tile picture.
    TextureFBO(QWidget* parent, const SpliceShape* pattern, const QImage* picture = nullptr);
    ~TextureFBO() override;

    GLuint texture() const { return resultTexture; }
    bool isValid() const { return resultTexture != 0; }
    QString errorText() const { return m_error; }
    // The copies drawn (corner points in image coordinates after clipping).
    const QList<SpliceShape>& drawnCopies() const { return copies; }

    int texWidth = 0;
    int texHeight = 0;

private:
    void buildCopies(const SpliceShape& pattern);
    bool checkSize();
    void loadTileTextures(const SpliceShape& pattern, const QImage* picture);
    void renderToTexture();
    void deleteTileTextures();

    GLuint resultTexture = 0;
    GLuint tileTextures[SpliceShape::maxRegions] = {};
    QList<SpliceShape> copies;
    QOpenGLContext* m_context = nullptr;
    QPointer<QObject> m_contextAlive; // null once the context is destroyed
    QString m_error;
};
