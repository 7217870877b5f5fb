// Cross-origin headers, so that a page served from another origin (the desktop program's own
// scheme, a development server) can call the service.

const ENTETES_PERMIS = [
  "authorization",
  "x-client-info",
  "apikey",
  "content-type",
  "prefer",
  "accept-profile",
  "content-profile",
  "range",
  "range-unit",
  "x-supabase-api-version",
  "x-upsert",
  "cache-control",
  "x-retry-count",
  "x-region",
  "accept",
].join(", ");

const ENTETES_EXPOSES = [
  "Content-Range",
  "X-Supabase-Api-Version",
  "Content-Location",
  "Location",
  "Preference-Applied",
  "x-total-count",
  "link",
].join(", ");

export function entetesCors(origine: string | undefined): Record<string, string> {
  return {
    "access-control-allow-origin": origine ?? "*",
    "access-control-allow-methods": "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS",
    "access-control-allow-headers": ENTETES_PERMIS,
    "access-control-expose-headers": ENTETES_EXPOSES,
    "access-control-max-age": "86400",
    vary: "Origin",
  };
}
