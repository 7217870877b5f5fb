// The margins view: what was sold over a period and what it earned, against the period before.
import { useMemo } from "react";
import {
  Bouton,
  Carte,
  Cellule,
  Page,
  Squelette,
  Tableau,
  Vide,
  formaterEuros,
  lireNombre,
  nombreFr,
  sansAccents,
  texteCompte,
  useContexte,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { libellePeriode, periodePrecedente, PERIODES_FINANCES } from "../graphique/periodes";
import { usePeriode } from "../graphique/usePeriode";
import { lignesTableMarges, resumeMarges, useMarges, type LigneTableMarges } from "./marges";
import type { Achats } from "./useAchats";
import styles from "./achats.module.css";

const BAS = -1_000_000_000;
const euros = (x: number, rouge = x < 0) => <span className={rouge ? "ton-rouge" : undefined}>{formaterEuros(x)}</span>;

export function Marges({ achats }: { achats: Achats }) {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id;
  const [periode, setPeriode] = usePeriode("mois", "achats-marges", PERIODES_FINANCES);
  const avant = periodePrecedente(periode);
  const courant = useMarges(e, periode.debut, periode.fin);
  const precedent = useMarges(e, avant.debut, avant.fin);
  const resume = resumeMarges(courant.valeur);
  const resumeAvant = precedent.charge ? resumeMarges(precedent.valeur) : null;
  const lignes = useMemo(() => lignesTableMarges(achats.produits, courant.valeur), [achats.produits, courant.valeur]);
  const sansPrix = lignes.filter((l) => l.m === null).length;
  const vendus = courant.valeur.length > 0;

  const colonnes: Colonne<LigneTableMarges>[] = [
    {
      titre: "Produit",
      rendu: (p) => <Cellule titre={p.nom} sous={[p.reference, p.categorie].filter(Boolean).join(" · ") || undefined} />,
      tri: (p) => sansAccents(p.nom).toLowerCase(),
      export: (p) => p.nom,
    },
    {
      titre: "Vente HT",
      nombre: true,
      rendu: (p) => formaterEuros(lireNombre(p.prix_ht)),
      tri: (p) => lireNombre(p.prix_ht),
      export: (p) => lireNombre(p.prix_ht),
    },
    {
      titre: "Achat HT",
      nombre: true,
      rendu: (p) =>
        p.cout_ht === null || p.cout_ht === undefined || p.cout_ht === "" ? (
          <button
            type="button"
            className={styles.lien}
            onClick={(ev) => {
              ev.stopPropagation();
              aller("produits");
            }}
          >
            à compléter
          </button>
        ) : (
          formaterEuros(lireNombre(p.cout_ht))
        ),
      tri: (p) => (p.cout_ht === null || p.cout_ht === undefined || p.cout_ht === "" ? -1 : lireNombre(p.cout_ht)),
      export: (p) => (p.cout_ht === null || p.cout_ht === undefined || p.cout_ht === "" ? "" : lireNombre(p.cout_ht)),
    },
    {
      titre: "Marge unitaire",
      nombre: true,
      rendu: (p) =>
        p.m === null ? (
          "—"
        ) : (
          <>
            {euros(p.m)}
            {p.pc !== null && <small className="doux">{` · ${Math.round(p.pc)} %`}</small>}
          </>
        ),
      tri: (p) => p.m ?? BAS,
      export: (p) => p.m ?? "",
    },
    {
      titre: "Vendus",
      nombre: true,
      rendu: (p) => (p.vendus ? nombreFr(Math.round(p.vendus * 100) / 100) : "—"),
      tri: (p) => p.vendus,
      export: (p) => p.vendus,
    },
    { titre: "CA HT", nombre: true, rendu: (p) => (p.ca ? formaterEuros(p.ca) : "—"), tri: (p) => p.ca, export: (p) => p.ca },
    {
      titre: "Marge vendue",
      nombre: true,
      rendu: (p) => (!p.vendus ? "—" : p.margeVendue === null ? "prix d'achat ?" : <strong>{euros(p.margeVendue)}</strong>),
      tri: (p) => p.margeVendue ?? BAS,
      export: (p) => p.margeVendue ?? "",
    },
  ];
  const filtres: FiltreTableau<LigneTableMarges>[] = [
    { id: "vendus", nom: "Vendus sur la période", test: (p) => p.vendus > 0 },
    { id: "sansprix", nom: "Sans prix d'achat", test: (p) => p.m === null },
    { id: "perte", nom: "Vendus à perte", test: (p) => p.m !== null && p.m < 0 },
  ];

  return (
    <Page titre="Marges" actions={<ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_FINANCES} />}>
      {!achats.produitsCharges ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="tableau" />
        </>
      ) : lignes.length === 0 ? (
        <Carte>
          <Vide
            icone="etiquette"
            titre="Aucun produit au catalogue"
            texte="Ajoute tes produits avec leur prix d'achat : la marge de chacun se calcule toute seule."
            action={
              <Bouton variante="principal" onClick={() => aller("produits")}>
                Aller aux produits
              </Bouton>
            }
          />
        </Carte>
      ) : (
        <div className={styles.pile}>
          {!courant.charge ? (
            <Squelette type="chiffres" lignes={4} />
          ) : (
            <Chiffres>
              <Chiffre
                label="Vendu HT"
                valeur={resume.ca}
                precedent={resumeAvant?.ca}
                format="euros"
                detail={vendus ? `vs ${libellePeriode(avant)}` : `rien de vendu sur ${libellePeriode(periode)}`}
              />
              <Chiffre
                label="Marge vendue"
                valeur={resume.marge}
                precedent={resumeAvant?.marge}
                format="euros"
                detail={`vs ${libellePeriode(avant)}`}
                aide="Ventes HT moins le prix d'achat actuel des articles vendus"
              />
              {resume.taux === null ? (
                <Chiffre label="Taux de marge" valeur={null} detail="aucune vente avec prix d'achat" />
              ) : (
                <Chiffre
                  label="Taux de marge"
                  valeur={resume.taux}
                  precedent={resumeAvant?.taux ?? undefined}
                  format="pourcent"
                  detail={`vs ${libellePeriode(avant)}`}
                  aide="Part du prix de vente HT qui reste après le prix d'achat"
                />
              )}
              <div className="stat">
                <span className="stat-label">Sans prix d'achat</span>
                <strong className="stat-valeur">{sansPrix}</strong>
                <span className={`stat-detail ${sansPrix > 0 ? "ton-orange" : "ton-vert"}`}>
                  {sansPrix === 0
                    ? "tout est renseigné"
                    : resume.sansCout > 0
                      ? `dont ${texteCompte(resume.sansCout, "vendu")} : marge non comptée`
                      : "à compléter dans Produits"}
                </span>
              </div>
            </Chiffres>
          )}
          <Tableau
            lignes={lignes}
            colonnes={colonnes}
            cle={(p) => p.id}
            filtres={filtres}
            recherche={(p) => [p.nom, p.reference, p.categorie].filter(Boolean).join(" ")}
            unite={["produit", "produits"]}
            exporter={`Marges ${libellePeriode(periode)}`}
            triInitial={{ col: vendus ? 6 : 3, desc: true }}
            vide="Rien ne correspond"
          />
        </div>
      )}
    </Page>
  );
}
