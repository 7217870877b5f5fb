// The latest sales block: the period's six latest sales, and the latest of all to say when the last
// one was when the period has none.
import { useLignes } from "../../donnees";
import { Vide, dateCourte, formaterEuros, heureCourte, lireNombre, useContexte } from "../../kit";
import { EncartShopifySansCle } from "../partages/EncartShopifySansCle";
import { useShopifySansCle } from "../connexions/donnees";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { libellePeriode } from "../graphique/periodes";
import { CarteBloc, MAX, PERIODES_ACCUEIL, Rang, Rangs, ToutVoir, usePeriodeBloc, type ProprietesBloc } from "./communs";
import { bornesPeriode, nomSource } from "./donnees";

interface VenteBloc {
  id: string;
  source: string;
  date: string;
  libelle: string;
  brut: number;
  details: Record<string, unknown> | null;
}

/** The order of a sale and its customer when known. */
export function titreVente(v: Pick<VenteBloc, "libelle" | "details">): string {
  const d = v.details ?? {};
  return (
    `${typeof d.commande === "string" ? d.commande : v.libelle.split(" · ")[0]}` + `${typeof d.client === "string" ? ` · ${d.client}` : ""}`
  );
}

/** The products of a sale ("2× Croquettes, Laisse"), else its source's label. */
export function contenuVente(v: Pick<VenteBloc, "source" | "details">): string {
  const produits = v.details?.produits;
  const texte = Array.isArray(produits)
    ? (produits as { qte?: number; titre?: string }[]).map((p) => `${lireNombre(p.qte) > 1 ? `${p.qte}× ` : ""}${p.titre ?? ""}`).join(", ")
    : "";
  return texte || nomSource(v.source);
}

export type EtatVentes = "chargement" | "sansCle" | "jamais" | "rienSurLaPeriode" | "liste";

/** What the block shows, from its two reads (the period's sales, the latest sale of all) and the shop's key. */
export function etatVentes(o: { charge: boolean; nbPeriode: number; derniere: boolean | null; sansCle: boolean }): EtatVentes {
  if (!o.charge || o.derniere === null) return "chargement";
  if (!o.derniere) return o.sansCle ? "sansCle" : "jamais";
  return o.nbPeriode === 0 ? "rienSurLaPeriode" : "liste";
}

export function Ventes({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise } = useContexte();
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const { de, a } = bornesPeriode(periode);
  const { lignes, charge } = useLignes<VenteBloc>("ventes", entreprise?.id, {
    filtre: (q) => q.gte("date", de).lt("date", a),
    ordre: "date",
    desc: true,
    limite: MAX,
    cle: `${de}|${a}`,
  });
  const derniere = useLignes<{ id: string; date: string }>("ventes", entreprise?.id, {
    colonnes: "id, date",
    ordre: "date",
    desc: true,
    limite: 1,
    cle: "derniere",
  });
  const sansCle = useShopifySansCle();
  const etat = etatVentes({ charge, nbPeriode: lignes.length, derniere: derniere.charge ? derniere.lignes.length > 0 : null, sansCle });

  let contenu;
  if (etat === "chargement") contenu = <p className="doux">Chargement…</p>;
  else if (etat === "sansCle") contenu = <EncartShopifySansCle integre />;
  else if (etat === "jamais")
    contenu = (
      <Vide
        icone="sac"
        titre="Pas encore de vente en ligne"
        texte="Elles arrivent toutes seules quand la boutique ou l'app est connectée."
      />
    );
  else if (etat === "rienSurLaPeriode") {
    contenu = (
      <Vide
        icone="sac"
        titre={`Aucune vente sur ${libellePeriode(periode)}`}
        texte={`La dernière date du ${dateCourte(derniere.lignes[0].date)}.`}
      />
    );
  } else {
    contenu = (
      <Rangs>
        {lignes.map((v) => (
          <Rang
            key={v.id}
            titre={titreVente(v)}
            sous={contenuVente(v)}
            droite={
              <>
                <span className="doux">{`${dateCourte(v.date)} ${heureCourte(v.date)}`}</span>
                <strong>{formaterEuros(lireNombre(v.brut))}</strong>
              </>
            }
          />
        ))}
      </Rangs>
    );
  }
  return (
    <CarteBloc
      bloc={bloc}
      actions={
        <>
          <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />
          <ToutVoir page="compta" param="ventes" />
        </>
      }
    >
      {contenu}
    </CarteBloc>
  );
}
