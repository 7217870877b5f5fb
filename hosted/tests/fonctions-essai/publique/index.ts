// A public page: callable from a plain link, without key or token.
export const verifierJwt = false;

export default function (requete: Request): Response {
  const t = new URL(requete.url).searchParams.get("t") ?? "";
  return new Response(`<p>jeton ${t.length}</p>`, { headers: { "content-type": "text/html; charset=utf-8" } });
}
