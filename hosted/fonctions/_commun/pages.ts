// What the public pages share: every shown value escaped, one French page layout with its own
// style and no script, and the form fields of a POST.

const ECHAPPEMENTS: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

/** A text made safe to stand in HTML, inside an element or an attribute value. */
export const echapper = (v: unknown): string => String(v ?? "").replace(/[&<>"']/g, (c) => ECHAPPEMENTS[c]);

const STYLE =
  `
  body { font-family: system-ui, sans-serif; background: #f5f6f8; color: #1c1d21; margin: 0; }
  main { max-width: 640px; margin: 0 auto; padding: 32px 20px 48px; }
  h1 { font-size: 24px; margin: 0 0 6px; }
  h2 { font-size: 18px; margin: 26px 0 10px; }
  p { line-height: 1.5; }
  .doux { color: #60646c; }
  .carte { background: #fff; border: 1px solid #e0e1e6; border-radius: 12px; padding: 16px; margin: 10px 0; }
  a.carte { display: block; color: inherit; text-decoration: none; }
  a.carte:hover { border-color: #3e63dd; }
  .jour { margin: 14px 0 6px; font-weight: 600; text-transform: capitalize; }
  .creneaux { display: flex; flex-wrap: wrap; gap: 8px; }
  .creneaux label { border: 1px solid #c8cad0; border-radius: 8px; padding: 6px 10px; background: #fff; cursor: pointer; }
  .creneaux input { margin-right: 6px; }
  label.champ { display: block; margin: 12px 0 4px; font-weight: 600; }
  input[type=text], input[type=email], input[type=tel], textarea { width: 100%; box-sizing: border-box; ` +
  `padding: 8px 10px; border: 1px solid #c8cad0; border-radius: 8px; font: inherit; }
  button { margin-top: 16px; padding: 10px 18px; border: 0; border-radius: 8px; background: #3e63dd; color: ` +
  `#fff; font: inherit; font-weight: 600; cursor: pointer; }
  button.second { background: #e5484d; }
  .erreur { color: #ce2c31; font-weight: 600; }
`;

const ENTETES = {
  "content-type": "text/html; charset=utf-8",
  "content-security-policy": "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'",
  "x-content-type-options": "nosniff",
  "referrer-policy": "no-referrer",
  "cache-control": "no-store",
};

/** A whole page: its title and its body, whose values the caller has escaped. */
export function page(titre: string, corps: string, statut = 200): Response {
  const html = `<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex"><title>${echapper(titre)}</title><style>${STYLE}</style></head>
<body><main>${corps}</main></body></html>`;
  return new Response(html, { status: statut, headers: ENTETES });
}

/** A page that only says one thing. */
export const message = (titre: string, texte: string, statut = 200) =>
  page(titre, `<h1>${echapper(titre)}</h1><p>${echapper(texte)}</p>`, statut);

/** The fields of a form sent by POST, or an empty set for anything else. */
export async function champsFormulaire(req: Request): Promise<URLSearchParams> {
  if (req.method !== "POST") return new URLSearchParams();
  try {
    return new URLSearchParams((await req.text()).slice(0, 20_000));
  } catch {
    return new URLSearchParams();
  }
}

const JOUR = new Intl.DateTimeFormat("fr-FR", { weekday: "long", day: "numeric", month: "long", timeZone: "Europe/Paris" });
const HEURE = new Intl.DateTimeFormat("fr-FR", { hour: "2-digit", minute: "2-digit", timeZone: "Europe/Paris" });

/** "mardi 3 février" in Paris time. */
export const jourTexte = (d: Date | string) => JOUR.format(new Date(d));
/** "14:30" in Paris time. */
export const heureTexte = (d: Date | string) => HEURE.format(new Date(d));

export const methodeRefusee = () => message("Page introuvable", "Cette adresse ne s'utilise pas ainsi.", 405);
