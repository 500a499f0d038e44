#pragma once
// The player ship's forward speed, as the ship camera reads it: the component that moves the ship
// (the helm's driver, on "PlayerShipWavePivot") derives from this besides its component base,
//
//     class ShipDriver : public GameComponent<ShipDriver, "ShipDriver">, public ShipSpeedSource {
//         float ForwardSpeed() const override { return m_forwardSpeed; }
//     };
//
// and ShipCamera finds it among that object's gameplay components. Without one the camera's field
// of view stays where it is.
class ShipSpeedSource {
public:
    virtual ~ShipSpeedSource() = default;
    // Units per second along the ship's heading.
    virtual float ForwardSpeed() const = 0;
};
