// The drawer that details one sale: items, payment and customer.
import type { ReactNode } from "react";
import { Avatar } from "../../kit/Avatar";
import { Badge, Carte } from "../../kit/cadres";
import { useContexte } from "../../kit/contexte";
import { dateLongue, formaterEuros, heureCourte, lireNombre } from "../../kit/format";
import { Tiroir } from "../../kit/Tiroir";
import { etatRemboursement, libelleSource, montantRembourse, nombreArticles, produitsVente, titreVente } from "./ventes";
import type { Vente } from "../../donnees/lignes";
import styles from "./commandes.module.css";

function Ligne({ label, children, classe }: { label: ReactNode; children: ReactNode; classe?: string }) {
  return (
    <div className={[styles.ligneDetail, classe].filter(Boolean).join(" ")}>
      <span>{label}</span>
      <span>{children}</span>
    </div>
  );
}

export function DetailVente({ v, onFermer }: { v: Vente; onFermer: () => void }) {
  const { aller } = useContexte();
  const jour = dateLongue(v.date);
  const etat = etatRemboursement(v);
  const produits = produitsVente(v);
  const remise = lireNombre(v.details?.remise);
  const tva = lireNombre(v.tva);
  const frais = lireNombre(v.frais);
  const rembourse = montantRembourse(v);
  const devise = v.devise || "EUR";
  const client = v.details?.client;
  return (
    <Tiroir titre={titreVente(v)} onFermer={onFermer}>
      <p className={styles.detailVenteTete}>
        {jour.charAt(0).toUpperCase() + jour.slice(1)} à {heureCourte(v.date)}
        {etat && (
          <>
            {" "}
            <Badge ton="rouge">{etat}</Badge>
          </>
        )}{" "}
        <Badge>{libelleSource(v.source)}</Badge>
      </p>
      {produits.length > 0 && (
        <Carte titre={`Articles · ${nombreArticles(v)}`}>
          {produits.map((p, i) => {
            const qte = p.qte === undefined || p.qte === null ? 1 : lireNombre(p.qte);
            return (
              <Ligne
                key={i}
                label={
                  <>
                    <strong>{p.titre}</strong>
                    {p.variante && (
                      <span className="doux">
                        <br />
                        {p.variante}
                      </span>
                    )}
                  </>
                }
              >
                {`${qte} × ${formaterEuros(lireNombre(p.prix))}`} <strong>{formaterEuros(lireNombre(p.prix) * qte)}</strong>
              </Ligne>
            );
          })}
        </Carte>
      )}
      <Carte titre="Paiement">
        {remise > 0 && <Ligne label="Remise">− {formaterEuros(remise)}</Ligne>}
        <Ligne label="Payé par le client (TTC)">{formaterEuros(lireNombre(v.brut))}</Ligne>
        {tva > 0 && (
          <Ligne label="dont TVA" classe="doux">
            {formaterEuros(tva)}
          </Ligne>
        )}
        {frais > 0 && <Ligne label="Commission de la plateforme">− {formaterEuros(frais)}</Ligne>}
        {rembourse > 0 && (
          <Ligne label="Remboursé" classe="ton-rouge">
            − {formaterEuros(rembourse)}
          </Ligne>
        )}
        <Ligne label={<strong>Reçu sur le compte</strong>}>
          <strong>{formaterEuros(lireNombre(v.net))}</strong>
        </Ligne>
        {devise !== "EUR" && <p className="doux">Vendu en {devise}, converti en euros au taux de la BCE du jour.</p>}
      </Carte>
      {client && (
        <Carte titre="Client">
          <div className="cellule">
            <Avatar nom={client} taille={30} />
            <strong>{client}</strong>
            <button
              type="button"
              className={styles.lien}
              onClick={() => {
                onFermer();
                aller("contacts");
              }}
            >
              Fiche client
            </button>
          </div>
        </Carte>
      )}
    </Tiroir>
  );
}
