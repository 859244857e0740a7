// A label's value kept through one pass: taken in PrepareStep while the
// design's pass caches are on, stamped by every round of the pass, dropped
// by ReadSolution (the label may change between passes).  With the caches
// off nothing is held and every stamp reads the label again: the plain
// reference that CataloguePass in test_measure compares with bit for bit.
#pragma once

class CComponent;

class CPassValue {
public:
    template <class Read>
    void Take(const CComponent* part, Read read)
    {
        m_held = CachesOn(part);
        if (m_held) m_value = read();
    }
    // The value held, or the label read now.
    template <class Read>
    double Get(Read read) const
    {
        return m_held ? m_value : read();
    }
    void Drop() { m_held = false; }
    bool Held() const { return m_held; }
    double Value() const { return m_value; }

private:
    // Whether the part's design keeps values through a pass (component_kit.cpp).
    static bool CachesOn(const CComponent* part);

    double m_value = 0.0;
    bool m_held = false;
};
