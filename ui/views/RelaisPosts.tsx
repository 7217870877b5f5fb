// The worker that runs the post requests made on a phone, for the open firm, while the engine is
// signed in and the member may use the creation pages. It draws nothing.
import { useEffect } from "react";
import { base } from "../donnees/base";
import { toast, useContexte } from "../kit";
import { creerRelais, type Partager } from "./relaisPosts/relais";

const RELEVE_MS = 30_000;
const APRES_AJOUT_MS = 300;

// The composer files a delivery as a post; its module is loaded only when a request is delivered.
const COMPOSEUR = import.meta.glob<{ partagerLivraison: Partager }>("./composeur/index.ts");

async function chargerPartage(): Promise<Partager> {
  const charger = Object.values(COMPOSEUR)[0];
  if (!charger) throw new Error("Le classement des livraisons n'est pas dans cette version de Vestrio.");
  return (await charger()).partagerLivraison;
}

export function RelaisPosts() {
  const { entreprise, claude, voit } = useContexte();
  const actif = Boolean(entreprise && claude?.connecte && voit("creer"));
  const id = entreprise?.id ?? "";
  const slug = entreprise?.slug ?? "";
  const nom = entreprise?.nom ?? "";
  const description = typeof entreprise?.description === "string" ? entreprise.description : "";

  useEffect(() => {
    if (!actif) return;
    const relais = creerRelais({ client: base, firme: { id, slug, nom, description }, partager: chargerPartage, annoncer: toast });
    let attente: ReturnType<typeof setTimeout> | undefined;
    void relais.passe();
    const releve = setInterval(() => void relais.passe(), RELEVE_MS);
    const canal = base
      .channel(`relais-posts-${id}`)
      .on("postgres_changes", { event: "INSERT", schema: "public", table: "demandes_posts", filter: `entreprise_id=eq.${id}` }, () => {
        clearTimeout(attente);
        attente = setTimeout(() => void relais.passe(), APRES_AJOUT_MS);
      })
      .subscribe();
    return () => {
      relais.arreter();
      clearInterval(releve);
      clearTimeout(attente);
      void base.removeChannel(canal);
    };
  }, [actif, id, slug, nom, description]);

  return null;
}
