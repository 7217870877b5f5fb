// The bank tab: the account's balance, money in and out against the previous period, what is left
// to reconcile, the balance chart with its forecast, and the table of the period's movements with
// the drawer of each.
import { useMemo, useState, type ReactNode } from "react";
import {
  Bouton,
  Carte,
  Cellule,
  dateCourte,
  formaterEuros,
  Squelette,
  Tableau,
  useContexte,
  Vide,
  texteCompte,
  type Colonne,
  type FiltreTableau,
} from "../../../kit";
import type { DocumentVente } from "../../../ventes/documents";
import type { Depense, MouvementBanque } from "../../../ventes/depenses";
import { dansPeriode } from "../../../ventes/finances";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente } from "../../graphique/periodes";
import { ChiffreFixe, vsPeriode } from "../affichage";
import { BadgeRapprochement } from "./BadgeRapprochement";
import { DetailMouvement } from "./DetailMouvement";
import { aRapprocher, entreesSorties, jourMouvement, montantMouvement, montantSigne, soldeCompte } from "./rapprochement";
import { SoldePrevision } from "./SoldePrevision";
import type { Banque } from "./useBanque";
import styles from "./banque.module.css";

const rangRapprochement = (m: MouvementBanque) => (aRapprocher(m) ? 0 : m.facture_id || m.depense_id ? 1 : 2);

export function OngletBanque({
  b,
  onFacture,
  onDepense,
  onCreerDepense,
}: {
  b: Banque;
  onFacture: (f: DocumentVente) => void;
  onDepense: (d: Depense) => void;
  onCreerDepense: (m: MouvementBanque) => void;
}) {
  const { aller } = useContexte();
  const [ouvert, setOuvert] = useState<string | null>(null);
  const { periode, mouvements, duPeriode } = b;
  const avant = useMemo(() => mouvements.filter((m) => dansPeriode(periodePrecedente(periode))(jourMouvement(m))), [mouvements, periode]);

  const colonnes = useMemo<Colonne<MouvementBanque>[]>(
    () => [
      {
        titre: "Date",
        rendu: (m) => dateCourte(jourMouvement(m)),
        tri: (m) => `${jourMouvement(m)} ${m.created_at ?? ""}`,
        export: jourMouvement,
      },
      {
        titre: "Opération",
        rendu: (m) => <Cellule titre={m.contrepartie || m.libelle} sous={m.contrepartie ? m.libelle : undefined} />,
        tri: (m) => (m.contrepartie || m.libelle || "").toLowerCase(),
      },
      { titre: "Catégorie", rendu: (m) => m.categorie || "—", tri: (m) => m.categorie ?? "" },
      { titre: "Rapprochement", rendu: (m) => <BadgeRapprochement m={m} b={b} />, tri: rangRapprochement },
      {
        titre: "Montant",
        nombre: true,
        tri: montantMouvement,
        rendu: (m) => (
          <span className={[styles.montant, montantMouvement(m) > 0 ? styles.credit : ""].join(" ")}>
            {montantSigne(montantMouvement(m))}
          </span>
        ),
      },
    ],
    [b],
  );
  const filtres = useMemo<FiltreTableau<MouvementBanque>[]>(
    () => [
      { id: "a-rapprocher", nom: "À rapprocher", test: aRapprocher },
      { id: "entrees", nom: "Entrées", test: (m) => montantMouvement(m) > 0 },
      { id: "sorties", nom: "Sorties", test: (m) => montantMouvement(m) <= 0 },
      { id: "rapproches", nom: "Rapprochés", test: (m) => Boolean(m.facture_id || m.depense_id) },
      { id: "ignores", nom: "Ignorés", test: (m) => Boolean(m.ignore) && !m.facture_id && !m.depense_id },
    ],
    [],
  );

  if (!b.charge)
    return (
      <div className={styles.pile}>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="tableau" />
      </div>
    );
  if (!mouvements.length && !b.qonto) {
    return (
      <Carte>
        <Vide
          icone="banque"
          titre="Connecte ta banque"
          texte="Tes mouvements Qonto arrivent ici tout seuls, et se rapprochent de tes factures et de tes dépenses."
          action={
            <Bouton variante="principal" onClick={() => aller("connexions")}>
              Connecter ma banque
            </Bouton>
          }
        />
      </Carte>
    );
  }

  const solde = soldeCompte(mouvements);
  const ici = entreesSorties(duPeriode);
  const la = entreesSorties(avant);
  const restants = duPeriode.filter(aRapprocher).length;
  const dehors = mouvements.filter(aRapprocher).length - restants;
  const sur = libellePeriode(periode);
  const choisi = ouvert ? mouvements.find((m) => m.id === ouvert) : undefined;
  let vide: ReactNode = "Rien ne correspond";
  if (!mouvements.length)
    vide = (
      <>
        <strong>Aucun mouvement pour l'instant</strong> <span className="doux">Ils arrivent à la prochaine synchronisation.</span>
      </>
    );
  else if (!duPeriode.length) vide = `Aucun mouvement sur ${sur}`;

  return (
    <div className={styles.pile}>
      <Chiffres>
        <ChiffreFixe
          label="Solde du compte"
          valeur={solde ? formaterEuros(solde.solde) : "—"}
          detail={solde ? `au ${dateCourte(solde.jour)}` : "pas encore connu"}
        />
        <Chiffre
          label="Entrées"
          valeur={ici.entrees}
          precedent={la.entrees}
          format="euros"
          detail={vsPeriode(periode)}
          aide={`${texteCompte(ici.nEntrees, "mouvement")} sur ${sur}`}
        />
        <Chiffre
          label="Sorties"
          valeur={ici.sorties}
          precedent={la.sorties}
          format="euros"
          inverse
          detail={vsPeriode(periode)}
          aide={`${texteCompte(ici.nSorties, "mouvement")} sur ${sur}`}
        />
        <ChiffreFixe
          label="À rapprocher"
          valeur={String(restants)}
          ton={restants ? "orange" : "vert"}
          detail={restants ? "sans facture ni dépense" : dehors ? `rien ici · ${dehors} hors période` : "tout est rapproché"}
        />
      </Chiffres>
      <SoldePrevision mouvements={mouvements} factures={b.factures} charges={b.charges} periode={periode} />
      <Tableau
        lignes={duPeriode}
        colonnes={colonnes}
        cle={(m) => m.id ?? `${m.date}${m.libelle}`}
        filtres={filtres}
        onLigne={(m) => setOuvert(m.id ?? null)}
        recherche={(m) =>
          [
            m.libelle,
            m.contrepartie,
            m.categorie,
            b.etiquette(m),
            formaterEuros(Math.abs(montantMouvement(m))).replace(/\s/g, " "),
            String(Math.abs(montantMouvement(m))).replace(".", ","),
          ]
            .filter(Boolean)
            .join(" ")
        }
        unite={["mouvement", "mouvements"]}
        triInitial={{ col: 0, desc: true }}
        vide={vide}
      />
      {choisi && (
        <DetailMouvement
          m={choisi}
          b={b}
          onFermer={() => setOuvert(null)}
          onFacture={onFacture}
          onDepense={onDepense}
          onCreerDepense={onCreerDepense}
        />
      )}
    </div>
  );
}
