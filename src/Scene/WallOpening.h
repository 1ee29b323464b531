#pragma once
#include "Scene/HomeObject.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"

#include <QString>

#include <cstdio>

class CRoom;
class CWall;

// What doors and windows share: an opening set into one wall at a distance along it,
// with a half width, a footprint computed from the host wall and a 3DS model stretched
// to fill the hole (as wide as the opening, as tall as it and as deep as the wall).
//
// Footprint corners follow the wall's order: with d the wall direction, n = (sin, -cos),
// w the half width, h the host's half thickness and C the plan centre,
// o0 = C - w·d + h·n, o1 = C - w·d - h·n, o2 = C + w·d - h·n, o3 = C + w·d + h·n
// (o0 and o3 on face 1, o0 and o1 at the opening's start). The object's plan region
// (its pick region) is the footprint grown by 2 on every side.
//
// The host wall owns the opening; the rooms on both sides list it (CHouse::attachOpening).
class CWallOpening : public CHomeObject
{
public:
    ~CWallOpening() override;

    // The opening a home object is: doors and windows (building elements of those kinds);
    // null for anything else, null included.
    static CWallOpening* from(CHomeObject* op);
    static const CWallOpening* from(const CHomeObject* op);

    CWallOpening(const CWallOpening&) = delete;
    CWallOpening& operator=(const CWallOpening&) = delete;

    // host = w; direction and face normals from w.
    void setWall(CWall* w);
    CWall* getWall() const { return host; }
    // The distance along the wall = p, then updatePlacement. (The scene transform
    // setters of CObject stay visible beside it.)
    using CObject::setPosition;
    void setPosition(double p);
    double getPosition() const { return positionAlongWall; }
    virtual void setHalfWidth(double w) = 0;
    double getHalfWidth() const { return halfWidth; }
    // Head height above the floor.
    virtual double getTop() const = 0;
    // Sill height (0 for a door).
    virtual double getBottomHeight() const = 0;
    virtual double getHeight() const = 0;

    // o0..o3.
    CPlanPoint* getCorners(CPlanPoint out[4]) const;
    // The plan centre, truncated.
    void getCentre(int out[2]) const;
    void setCentre(int x, int z);
    // Degrees about the vertical axis.
    double getAngle() const { return angle; }
    // The host's current half thickness (the last placed one without a host).
    double getHostHalfThickness() const;
    // The normal toward face 1 for a non-zero flag, toward face 2 otherwise.
    void getSideNormal(int flag, double out[2]) const;
    void setFilePath(const QString& path) { filePath = path; }
    QString getFilePath() const { return filePath; }
    // Reads the 3DS model through Utils::load3DS; on success stretches it and adds the
    // opening to the drawing list. False when the model could not be read.
    bool loadModel(const QString& path);
    // Direction, angle, centre, footprint and pick region from the host; nothing
    // without a host.
    void updatePlacement();
    // Draws the model's triangles (nothing for an opening of no height).
    void draw() override;
    // On: face planes and edge neighbours of the model (half-edge variant); off: the
    // shadow caches are reset.
    void setShadowEnabled(bool on);
    // region := region minus the footprint.
    void subtractFootprintFrom(CRgn& region) const;

    // Element file record: four doubles and the model path relative to the working
    // folder. readRecord refuses (false, opening unchanged) a record that is cut short,
    // holds a value that is not finite, or a path of 1024 bytes or more; on success it
    // places the opening on its host and loads the model.
    bool writeRecord(FILE* file) const;
    bool readRecord(FILE* file);

    // Same placement, size, heights, model path and geometry as `source`, placed on
    // `newHost` (not in the drawing list, in no room).
    virtual CWallOpening* clone(CWall* newHost) const = 0;

    // [0] beyond the host's face 2 (side A), [1] beyond face 1 (side B); null for none.
    CRoom* rooms[2] = {nullptr, nullptr};
    CWall* host = nullptr;
    // Distance of the centre from the host's start point along the wall.
    double positionAlongWall = 0.0;
    double halfWidth = 0.0;
    double direction[2] = {0.0, 0.0};
    // [0] toward face 1 (sin, -cos), [1] toward face 2 (-sin, cos).
    double faceNormal[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    CPlanPoint cornerPoints[5];
    CRgn footprint;
    QString filePath;
    // Scene centre: plan x, height, plan y.
    double centre[3] = {0.0, 0.0, 0.0};
    double angle = 0.0;
    double hostHalfThickness = 0.0;
    bool shadowsEnabled = false;

protected:
    explicit CWallOpening(int kind);

    // Height of the scene centre.
    virtual double centreHeight() const = 0;
    // The two values of the record after the position and the half width.
    virtual void recordHeights(double out[2]) const = 0;
    virtual void setRecordHeights(const double values[2]) = 0;
    // Copies the fields shared by both kinds into `copy` and places it on newHost.
    void cloneInto(CWallOpening* copy, CWall* newHost) const;
    // Position, rotation and scale from the placement; the vertex stream is divided per
    // axis by its extent (minima from 10, maxima from -10) and multiplied by the scale.
    // The model's meshes are changed once (`modelDone`): divided too when `divideModel`,
    // then multiplied by the scale.
    void stretchModel(double scaleX, double scaleY, double scaleZ, bool divideModel,
                      bool& modelDone);
};
