#!/usr/bin/env bash
# The hosted sales tables' tests: a throwaway PostgreSQL 15 cluster gets the platform objects, the
# migrations, the development seed and the test helpers.
cd "$(dirname "$0")/../.."
exec bash outils/essais-sql hosted/socle/plateforme.sql hosted/schema/*.sql hosted/graines/*.sql \
  hosted/tests/schema/outils-essai.sql hosted/tests/ventes/outils.sql \
  -- hosted/tests/ventes/*.test.mjs
