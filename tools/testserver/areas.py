"""The server's areas, in the order their routes are tried."""
import area_auth
import area_store
import area_menu
import area_queued
import area_orders
import area_mock
import area_update
import area_stock
import area_reports
import area_staff

ALL = [area_mock, area_auth, area_store, area_menu, area_staff, area_update, area_queued, area_orders, area_stock, area_reports]
