#ifndef CONVERTER_USB_IDS_H
#define CONVERTER_USB_IDS_H

// The converters' USB vendor and product identifiers, set by the build (the same values go into
// the udev rule); empty when a build leaves them out, which matches every device.
#ifndef CALVANE_USB_VENDOR_ID
#define CALVANE_USB_VENDOR_ID ""
#endif
#ifndef CALVANE_USB_PRODUCT_ID
#define CALVANE_USB_PRODUCT_ID ""
#endif

#endif
