// The online shop's view: sales over the period against the one before, products, best customers
// and the orders themselves.
import { useState } from "react";
import { Bouton, Carte, Page, Squelette, Vide, formaterEuros, lireNombre, useContexte } from "../../kit";
import type { Vente } from "../../donnees/lignes";
import { useConnexions, useShopifySansCle } from "../connexions/donnees";
import { Graphique } from "../graphique/Carte";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { construirePeriode } from "../graphique/periodes";
import type { Serie } from "../graphique/seaux";
import { usePeriode } from "../graphique/usePeriode";
import { DetailVente } from "../commandes/DetailVente";
import { CommandesPeriode } from "./CommandesPeriode";
import { EncartShopifySansCle } from "../partages/EncartShopifySansCle";
import { MeilleursClients } from "./MeilleursClients";
import { VentesParProduit } from "./VentesParProduit";
import { useLecturesBoutique, type PasVentes } from "./lecturesBoutique";
import { aideNouveauxClients, comparable } from "./regles";
import styles from "./stats.module.css";

const TITRE = "Boutique en ligne";
const SANS_HISTORIQUE = "pas d'historique avant";

export function StatsBoutique() {
  const { aller } = useContexte();
  const [periode, setPeriode] = usePeriode("30j");
  const l = useLecturesBoutique(periode);
  const connexions = useConnexions();
  const sansCle = useShopifySansCle();
  const [detail, setDetail] = useState<Vente | null>(null);
  const boutique = connexions.lignes.find((c) => c.type === "shopify" && c.etat === "connecte");
  const compte = boutique?.compte ?? "";

  if (!l.comptesCharges || !connexions.charge) {
    return (
      <Page titre={TITRE}>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="tableau" />
      </Page>
    );
  }
  if (!boutique && lireNombre(l.toujours?.commandes) === 0) {
    return (
      <Page titre={TITRE}>
        <Carte>
          <Vide
            icone="magasin"
            titre="Ta boutique n'est pas connectée"
            texte="Branche Shopify : les commandes, les produits qui marchent et tes clients arrivent tout seuls, chaque heure."
            action={
              <Bouton variante="principal" icone="lien" onClick={() => aller("connexions")}>
                Connecter Shopify
              </Bouton>
            }
          />
        </Carte>
      </Page>
    );
  }
  if (sansCle) {
    return (
      <Page titre={TITRE} sous={`${compte} · articles synchronisés chaque heure`}>
        <EncartShopifySansCle />
      </Page>
    );
  }

  const compare = comparable(l.premiere, l.avant);
  const r = l.resume;
  const ra = compare ? l.resumeAvant : null;
  const avant = (x: number | undefined) => (compare ? lireNombre(x) : undefined);
  const detailSans = compare ? undefined : SANS_HISTORIQUE;
  const aucune = lireNombre(r?.commandes) === 0 && lireNombre(l.resumeAvant?.commandes) === 0;
  const serie = (id: string, nom: string, lignes: PasVentes[], y: (p: PasVentes) => number | null, cumul?: string): Serie => ({
    id,
    nom,
    cumul,
    points: lignes.map((p) => ({ x: p.periode, y: y(p) })),
  });
  const precedente = (id: string, y: (p: PasVentes) => number | null, cumul?: string) =>
    compare ? [serie(id, "Période d'avant", l.serieAvant.donnees, y, cumul)] : undefined;
  const graph = { periode, regrouper: l.pas, hauteur: 200, charge: l.serie.charge } as const;
  const ca = (p: PasVentes) => lireNombre(p.ca);
  const commandes = (p: PasVentes) => lireNombre(p.commandes);
  const panier = (p: PasVentes) => (p.panier === null ? null : lireNombre(p.panier));
  const remises = lireNombre(r?.remises);
  const rembourse = lireNombre(r?.rembourse) > 0 || lireNombre(l.resumeAvant?.rembourse) > 0;

  return (
    <Page
      titre={TITRE}
      sous={boutique ? `${compte} · synchronisée chaque heure` : undefined}
      actions={<ChoixPeriode valeur={periode} onChange={setPeriode} />}
      classe={styles.page}
    >
      {aucune ? (
        <Carte>
          <Vide
            icone="sac"
            titre="Pas de commande sur cette période"
            texte="Ni sur la période d'avant. Regarde sur une période plus longue."
            action={periode.id !== "12m" && <Bouton onClick={() => setPeriode(construirePeriode("12m"))}>Voir les 12 derniers mois</Bouton>}
          />
        </Carte>
      ) : (
        <div className={styles.pile}>
          <Chiffres>
            <Chiffre
              label="Chiffre d'affaires"
              format="euros"
              valeur={lireNombre(r?.ca)}
              precedent={avant(ra?.ca)}
              detail={detailSans}
              aide="Ce que tes clients ont payé (TTC, livraison comprise), remboursements déduits."
            />
            <Chiffre
              label="Commandes"
              valeur={lireNombre(r?.commandes)}
              precedent={avant(ra?.commandes)}
              detail={detailSans}
              aide={`${lireNombre(r?.articles)} articles vendus`}
            />
            <Chiffre
              label="Panier moyen"
              format="euros"
              valeur={lireNombre(r?.panier)}
              precedent={avant(ra?.panier)}
              detail={detailSans}
              aide={remises > 0 ? `${formaterEuros(remises)} de remises sur la période` : undefined}
            />
            <Chiffre
              label="Nouveaux clients"
              valeur={lireNombre(r?.nouveaux_clients)}
              precedent={avant(ra?.nouveaux_clients)}
              detail={detailSans}
              aide={aideNouveauxClients(lireNombre(r?.clients_fideles))}
            />
            {rembourse && (
              <Chiffre
                label="Remboursé"
                format="euros"
                inverse
                valeur={lireNombre(r?.rembourse)}
                precedent={avant(ra?.rembourse)}
                detail={detailSans}
              />
            )}
          </Chiffres>
          <div className={styles.trois}>
            <Carte
              titre={
                <>
                  Chiffre d'affaires <span className="doux petit">TTC, livraison comprise, remboursements déduits</span>
                </>
              }
            >
              <Graphique
                type="barres"
                format="euros"
                {...graph}
                series={[serie("ca", "Chiffre d'affaires", l.serie.donnees, ca)]}
                precedente={precedente("ca", ca)}
              />
            </Carte>
            <Carte titre="Commandes">
              <Graphique
                type="barres"
                {...graph}
                series={[serie("commandes", "Commandes", l.serie.donnees, commandes)]}
                precedente={precedente("commandes", commandes)}
              />
            </Carte>
            <Carte titre="Panier moyen">
              <Graphique
                type="courbe"
                format="euros"
                {...graph}
                series={[serie("panier", "Panier moyen", l.serie.donnees, panier, "moyenne")]}
                precedente={precedente("panier", panier, "moyenne")}
              />
            </Carte>
          </div>
          <div className={styles.deux}>
            <VentesParProduit lignes={l.produits.donnees} />
            <MeilleursClients clients={l.clients.donnees} />
          </div>
          <CommandesPeriode ventes={l.ventes.lignes} total={lireNombre(r?.commandes)} onOuvrir={setDetail} />
        </div>
      )}
      {detail && <DetailVente v={{ ...detail, tva: null, frais: null, devise: "EUR" }} onFermer={() => setDetail(null)} />}
    </Page>
  );
}
